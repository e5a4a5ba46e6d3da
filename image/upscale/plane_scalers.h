// Scalers of 8- and 16-bit planes with packed rows, on the calling thread. Each takes any pair of
// sizes and gives the samples of the generic resampler, sooner for the ratios that it names.
//
// Source and destination must not overlap. Nothing is written when a size is 0 or below.
#pragma once

#include "base/types.h"

namespace rq {

/// Fast where both axes grow by 2, 3, 4, 6, 3/2, 8/3 or 16/3.
void Img_Upscale8u(u8* dst, const u8* src, i32 srcW, i32 srcH, i32 dstW, i32 dstH);

/// The 8/3 path alone: `dstW` is 8 srcW / 3, `dstH` is a multiple of 8 and the source has
/// 3 dstH / 8 rows. For other sizes it writes nothing.
void Img_Upscale8u8by3(u8* dst, const u8* src, i32 srcW, i32 dstW, i32 dstH);

/// Fast where both axes grow by 2, 3, 4, 6, 3/2, 9/8 or 9/5.
void Img_Upscale16u(u16* dst, const u16* src, i32 srcW, i32 srcH, i32 dstW, i32 dstH);

/// Fast where both axes shrink by 2, 3 or 4.
void Img_Downscale16u(u16* dst, const u16* src, i32 srcW, i32 srcH, i32 dstW, i32 dstH);

}  // namespace rq
