#include "image/upscale/clamped_enlargers.h"

#include <algorithm>

#include "image/fixed_ratio.h"
#include "image/upscale/channel.h"

namespace rq {
namespace {

i32 LimitFor(i32 size) {
  constexpr i64 kCodesPerPixel = 16;
  return SaturateCast<i32>(kCodesPerPixel * size);
}

constexpr ResizeAxis BuildChannelAxis(i32 srcLen, i32 dstLen) {
  return ChannelAligned(BuildResizeAxis(srcLen, dstLen));
}

/// The first `count` outputs of a line enlarged `kRatio` times, into a channel row, summing in
/// `Sum`.
template <int kRatio, typename T, typename Sum = WeightedSum<T>>
void WidenIntoChannel(T* dst, const T* line, int count, int srcW) {
  // This walk repeats from its first output on, so only the far end needs care.
  using Table = PeriodTable<1, kRatio, BuildChannelAxis>;
  const int periods = std::min(Table::PeriodsWithin(srcW), count / kRatio);
  const int done = periods * kRatio;
  Table::template Apply<kChannelPitch, T, Sum>(dst, line, 0, periods);
  ResampleRow<kChannelPitch, T, Sum>(dst + ptrdiff_t{done} * kChannelPitch, line + periods,
                                     BuildChannelAxis(1, kRatio), srcW - periods, count - done);
}

/// The column rule of 16-bit samples.
using LimitedColumnRule = BlendingColumnRule<kChannelPitch, RoundWithinLimit>;

/// The column rule of doubling 32-bit samples. It counts in quarters, because sums in 1/256 would
/// wrap for the very samples that the limit is there for.
struct QuarterColumnRule {
  i32 limit;

  void operator()(u32* line, InterleavedPlane<const u32> src, Taps taps) const {
    const bool blends = taps.weights.size() > 1;
    const int bits = blends ? 2 : 0;
    const u32 whole = 1U << bits;
    const u32 upperWeight = taps.weights[0] >> (kResizeBits - bits);
    const u32* upper = src.Row(taps.first);
    const u32* lower = src.Row(taps.first + blends);
    for (ptrdiff_t x = 0; x < src.width; ++x) {
      const u32 sum = upperWeight * upper[x * kChannelPitch] +
                      (whole - upperWeight) * lower[x * kChannelPitch] + whole / 2;
      line[x] = std::clamp(static_cast<i32>(sum) >> bits, 0, limit);
    }
  }
};

/// `widen(dstRow, line, dstW, srcW)` is the horizontal pass.
template <int kRatio, typename T, typename ColumnRule, typename Widen>
void Enlarge(InterleavedPlane<T> dst, InterleavedPlane<const T> src, ColumnRule columnRule,
             Widen widen) {
  if (!CanResize(dst, src)) return;
  const auto rowRule = [&](T* row, const T* line) { widen(row, line, dst.width, src.width); };
  ResampleSeparably(dst, src, BuildChannelAxis(1, kRatio), rowRule, Threading::kParallel,
                    columnRule);
}

}  // namespace

void Img_Upscale2xClamped16u(u16* dst, const u16* src, i32 srcW, i32 srcH, i32 dstW, i32 dstH) {
  Enlarge<2>(ChannelAt(dst, dstW, dstH, dstW), ChannelAt(src, srcW, srcH, srcW),
             LimitedColumnRule{{LimitFor(std::max(dstW, dstH))}}, WidenIntoChannel<2, u16>);
}

void Img_Upscale2xClamped32u(u32* dst, const u32* src, i32 srcW, i32 srcH, i32 dstW, i32 dstH) {
  // Samples reach the limit, which may come near 2^31, so their sums in 1/256 take 64 bits.
  Enlarge<2>(ChannelAt(dst, dstW, dstH, dstW), ChannelAt(src, srcW, srcH, srcW),
             QuarterColumnRule{LimitFor(std::max(dstW, dstH))}, WidenIntoChannel<2, u32, u64>);
}

void Img_Upscale4xClamped16u(u16* dst, const u16* src, i32 srcW, i32 srcH, i32 dstW, i32 dstH) {
  Enlarge<4>(ChannelAt(dst, dstW, dstH, dstW), ChannelAt(src, srcW, srcH, srcW),
             LimitedColumnRule{{LimitFor(dstW)}}, Img_RowUpscale4x16uStride2);
}

void Img_RowUpscale4x16uStride2(u16* dst, const u16* src, i32 dstW, i32 srcW) {
  constexpr int kLeading = 3, kTrailing = 5;
  if (dstW <= 0 || srcW <= 0) return;
  const int groups = DivideRoundingUp(std::max(dstW - kLeading - kTrailing, 0), 4);
  const int blended = std::min(kLeading + 4 * groups, dstW);
  WidenIntoChannel<4>(dst, src, blended, srcW);
  for (ptrdiff_t x = blended; x < dstW; ++x) dst[x * kChannelPitch] = src[srcW - 1];
}

}  // namespace rq
