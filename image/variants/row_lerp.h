// Linear interpolation of a single row of `srcLen` samples into `count` outputs. The five numbers
// of the walk are the fields of an enlarging `ResizeAxis`.
#pragma once

#include "base/types.h"
#include "image/resize_params.h"

namespace rq {

/// The enlarging axis that has these five numbers.
ResizeAxis LinearAxis(i32 step, i32 den, i32 stepRem, i32 phase, i32 phaseRem);

void Img_RowLerp16u(u16* dst, const u16* src, i32 step, i32 den, i32 stepRem, i32 phase,
                    i32 phaseRem, i32 count, i32 srcLen);

/// Write one channel of an interleaved row: every second element of `dst`. Their walk starts at
/// minus `phase`. 32-bit samples must be below 2^24.
void Img_RowLerp16uStride2(u16* dst, const u16* src, i32 step, i32 den, i32 stepRem, i32 phase,
                           i32 phaseRem, i32 count, i32 srcLen);
void Img_RowLerp32uStride2(u32* dst, const u32* src, i32 step, i32 den, i32 stepRem, i32 phase,
                           i32 phaseRem, i32 count, i32 srcLen);

}  // namespace rq
