// Bringing an image or a map to the matcher's size and back. Rows are packed. Each function copies
// when the sizes are equal, and returns `kPipeOk` or `kPipeErrSizeMismatch`.
#pragma once

#include "engine/codes.h"

namespace rq {

/// Halves the three planes of an image.
u32 Eng_Image3_Fit(u8* dst, u16 dstW, u16 dstH, const u8* src, u16 srcW, u16 srcH);

/// Doubles a map. In one of bytes, 0 means no value.
u32 Eng_Map8_Fit(u8* dst, u16 dstW, u16 dstH, const u8* src, u16 srcW, u16 srcH);
u32 Eng_Map16_Fit(u16* dst, u16 dstW, u16 dstH, const u16* src, u16 srcW, u16 srcH);

}  // namespace rq
