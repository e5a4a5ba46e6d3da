// Uncompressed BMP files. Each function returns 1 for success, and 0 when the file cannot be
// opened, is too short or cannot be written.
#pragma once

#include "base/types.h"

namespace rq {

/// Writes an `Rgb24` image. Once the file is open, R and B are swapped in `image` and stay so.
i32 Img_Bmp24_Write(const char* path, u8* image, u16 width, u16 height);

/// Writes a grey plane, with a palette of 256 greys.
i32 Img_Bmp8_Write(const char* path, const u8* plane, u16 width, u16 height);

/// Reads a bottom-up 24-bit file of the given size as `Rgb24`. The header is not checked.
i32 Img_Bmp24_Read(const char* path, u8* image, u16 width, u16 height);

/// The low 16 bits of the header's sizes, without their signs. Nothing is stored on failure.
i32 Img_BmpSize_Read(const char* path, u16* width, u16* height);

}  // namespace rq
