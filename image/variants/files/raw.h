// Files that hold the bytes of an image and no header. Each function returns 1 for success, and 0
// when a file cannot be opened, is too short or cannot be written.
#pragma once

#include "base/types.h"

namespace rq {

i32 Img_RawBytes_Write(const char* path, const void* buffer, u64 count);

/// Three bytes per pixel.
i32 Img_RawRgb24_Read(const char* path, u8* buffer, u16 w, u16 h);
i32 Img_RawRgb24_Write(const char* path, const u8* buffer, u16 w, u16 h);
i32 Img_RawYuv444_Write(const char* path, const u8* buffer, u16 w, u16 h);

/// Any 4:2:0 layout: one and a half bytes per pixel.
i32 Img_Raw420_Read(const char* path, u8* buffer, u16 w, u16 h);
i32 Img_Raw420_Write(const char* path, const u8* buffer, u16 w, u16 h);

/// Any 4:2:2 layout: two bytes per pixel.
i32 Img_Raw422_Read(const char* path, u8* buffer, u16 w, u16 h);
i32 Img_Raw422_Write(const char* path, const u8* buffer, u16 w, u16 h);

/// One byte per pixel.
i32 Img_RawGrey_Read(const char* path, u8* buffer, u16 w, u16 h);
i32 Img_RawGrey_Write(const char* path, const u8* buffer, u16 w, u16 h);

/// One 16-bit sample per pixel, in the processor's byte order.
i32 Img_Raw16_Read(const char* path, u16* buffer, u16 w, u16 h);
i32 Img_Raw16_Write(const char* path, const u16* buffer, u16 w, u16 h);

/// The luma alone, as a grey plane.
i32 Img_Yuv420RowInterleavedLuma_Write(const char* path, const u8* buffer, u16 w, u16 h);
i32 Img_Yuyv422Luma_Write(const char* path, const u8* buffer, u16 w, u16 h);

// The writers below make one file per plane, named by `PathStem(path)` and a suffix. They stop at
// the first file that fails, which includes one whose name is longer than `kLongestPath`.

/// The suffixes are "-Y.raw", "-Cb.raw" and "-Cr.raw".
i32 Img_Yuv420PlanarFiles_Write(const char* path, const u8* buffer, u16 w, u16 h);
i32 Img_Yuv422PlanarFiles_Write(const char* path, const u8* buffer, u16 w, u16 h);

/// The samples of each colour of a mosaic, with the suffixes "_R.raw", "_G.raw" and "_B.raw". A
/// pattern other than `kBayerGbrg` writes nothing and gives 0.
i32 Img_BayerGbrgFiles_Write(const char* path, const u8* mosaic, u16 width, u16 height, i8 pattern);

}  // namespace rq
