// The steps of resampling an 8-bit channel, one row at a time, for callers that stream their rows.
// Weights count 1/256 and lie from 0 to 256.
#pragma once

#include "base/types.h"

namespace rq {

/// The horizontal passes from `srcW` consecutive samples to `dstW`: area averaging, and
/// `ChannelAligned` interpolation. The five numbers are the fields of a `ResizeAxis` of that kind.
void Img_RowArea8u(u8* dst, const u8* src, i32 step, i32 den, i32 stepRem, i32 phase, i32 phaseRem,
                   i32 dstW, i32 srcW);
void Img_RowLerp8u(u8* dst, const u8* src, i32 step, i32 den, i32 stepRem, i32 phase, i32 phaseRem,
                   i32 dstW, i32 srcW);

/// Adds `w` times each of n consecutive samples to its sum in `acc`.
void Img_RowAccumulate8u(u32* acc, const u8* src, i32 w, i32 n);

/// Splits the channel row `src` between two output rows: `wClose` of it completes the sums in
/// `acc`, which are rounded into `dst`, and `wNext` of it starts them again.
void Img_RowEmitChannel8u(u8* dst, u32* acc, const u8* src, i32 wClose, i32 wNext, i32 n);

/// Interpolates the fraction `f` of the way from the channel row `upper` to `lower`.
void Img_RowBlendChannel8u(u8* dst, const u8* upper, const u8* lower, i32 f, i32 n);

}  // namespace rq
