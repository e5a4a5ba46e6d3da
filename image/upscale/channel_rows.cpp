/*
 * Offers the resampling passes row by row, with the caller choosing the vertical weights and
 * keeping the sums in `acc` between calls. Those sums must start at zero or come from an earlier
 * emit.
 */
#include "image/upscale/channel_rows.h"

#include <limits>

#include "image/separable.h"
#include "image/upscale/channel.h"
#include "image/variants/row_lerp.h"

namespace rq {

void Img_RowArea8u(u8* dst, const u8* src, i32 step, i32 den, i32 stepRem, i32 phase, i32 phaseRem,
                   i32 dstW, i32 srcW) {
  ResizeAxis axis = LinearAxis(step, den, stepRem, phase, phaseRem);
  axis.enlarge = 0;  // the same five numbers describe an area walk
  ResampleRow(dst, src, axis, srcW, dstW);
}

void Img_RowLerp8u(u8* dst, const u8* src, i32 step, i32 den, i32 stepRem, i32 phase, i32 phaseRem,
                   i32 dstW, i32 srcW) {
  // Only the phase changes sign; `phaseRem` is used as given.
  ResampleRow(dst, src, ChannelAligned(LinearAxis(step, den, stepRem, phase, phaseRem)), srcW,
              dstW);
}

void Img_RowAccumulate8u(u32* acc, const u8* src, i32 w, i32 n) {
  for (ptrdiff_t i = 0; i < n; ++i) acc[i] += w * src[i];
}

void Img_RowEmitChannel8u(u8* dst, u32* acc, const u8* src, i32 wClose, i32 wNext, i32 n) {
  for (ptrdiff_t i = 0; i < n; ++i) {
    const u32 sample = src[i * kChannelPitch];
    // The weights behind a sum must total 256 with `wClose`, or the result may not fit 8 bits.
    // With 25600 in `acc`, `wClose` 56 and a sample of 200, 36928 >> 8 gives 144.
    dst[i] = static_cast<u8>(RoundWeightedSum()(acc[i] + wClose * sample));
    acc[i] = wNext * sample;
  }
}

void Img_RowBlendChannel8u(u8* dst, const u8* upper, const u8* lower, i32 f, i32 n) {
  constexpr RoundWithinLimit kRound{std::numeric_limits<u8>::max()};
  for (ptrdiff_t i = 0; i < n; ++i) {
    const i32 sum = (kResizeOne - f) * upper[i * kChannelPitch] + f * lower[i * kChannelPitch];
    dst[i] = static_cast<u8>(kRound(sum));
  }
}

}  // namespace rq
