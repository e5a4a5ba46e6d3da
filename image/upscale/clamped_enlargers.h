// Enlarging one channel of a packed interleaved plane (see `channel.h`) two or four times, on the
// team, by `ChannelAligned` interpolation. The vertical pass limits its results to 16 times a size
// of the destination, which in a disparity map is a shift across the whole image.
//
// The destination's sizes are that multiple of the source's, and below 2^27, so that the limit
// fits in an i32. Nothing is written when a size is 0 or below.
#pragma once

#include "base/types.h"

namespace rq {

/// The limit is 16 max(dstW, dstH). 32-bit samples are taken as signed; a negative result gives 0.
void Img_Upscale2xClamped16u(u16* dst, const u16* src, i32 srcW, i32 srcH, i32 dstW, i32 dstH);
void Img_Upscale2xClamped32u(u32* dst, const u32* src, i32 srcW, i32 srcH, i32 dstW, i32 dstH);

/// The limit is 16 dstW.
void Img_Upscale4xClamped16u(u16* dst, const u16* src, i32 srcW, i32 srcH, i32 dstW, i32 dstH);

/// Its horizontal pass, from `srcW` consecutive samples to a channel row of `dstW` = 4 srcW.
/// The last five outputs repeat the last sample.
void Img_RowUpscale4x16uStride2(u16* dst, const u16* src, i32 dstW, i32 srcW);

}  // namespace rq
