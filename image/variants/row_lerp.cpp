/*
 * Packs the five walk numbers into an enlarging axis and passes it to the shared row resampler,
 * whose last two arguments are the source length and then the count, the reverse of the order
 * here.
 */
#include "image/variants/row_lerp.h"

#include "image/separable.h"

namespace rq {

ResizeAxis LinearAxis(i32 step, i32 den, i32 stepRem, i32 phase, i32 phaseRem) {
  return {.enlarge = 1,
          .phase = phase,
          .step = step,
          .stepRem = stepRem,
          .den = den,
          .phaseRem = phaseRem};
}

void Img_RowLerp16u(u16* dst, const u16* src, i32 step, i32 den, i32 stepRem, i32 phase,
                    i32 phaseRem, i32 count, i32 srcLen) {
  ResampleRow(dst, src, LinearAxis(step, den, stepRem, phase, phaseRem), srcLen, count);
}

// Only `phase` changes sign on its way into the axis; `phaseRem` goes in as given. A `phase` of 3
// starts the walk at -3.
void Img_RowLerp16uStride2(u16* dst, const u16* src, i32 step, i32 den, i32 stepRem, i32 phase,
                           i32 phaseRem, i32 count, i32 srcLen) {
  ResampleRow<2>(dst, src, LinearAxis(step, den, stepRem, -phase, phaseRem), srcLen, count);
}

void Img_RowLerp32uStride2(u32* dst, const u32* src, i32 step, i32 den, i32 stepRem, i32 phase,
                           i32 phaseRem, i32 count, i32 srcLen) {
  ResampleRow<2>(dst, src, LinearAxis(step, den, stepRem, -phase, phaseRem), srcLen, count);
}

}  // namespace rq
