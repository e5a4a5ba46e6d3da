// Vector operations that the matcher's kernels share.
#pragma once

#include <array>

#include "base/arithmetic.h"
#include "base/plane.h"
#include "base/simd.h"
#include "matching/params.h"

namespace rq {

/// Vectors whose lanes are neighbouring pixels of a row.
using PixelTag = hn::ScalableTag<u8>;
using PixelVector = hn::Vec<PixelTag>;
inline constexpr int kPixelLanes = hn::MaxLanes(PixelTag());

/// Vectors whose lanes are neighbouring costs of one pixel. Wider ones would go mostly unused.
inline constexpr int kCostVectorBytes = 32;
template <typename T>
using CostTag = hn::CappedTag<T, kCostVectorBytes / sizeof(T)>;

constexpr int RoundUp(int value, int step) { return DivideRoundingUp(value, step) * step; }

/// Covers [0, count) with calls of `kernel(k)`, each for the lanes of `d` from index k on. The last
/// vector may overlap the one before it.
template <typename D, typename Kernel>
HWY_INLINE void CoverCosts(D d, int count, const Kernel& kernel) {
  const int last = count - static_cast<int>(hn::Lanes(d));
  for (int k = 0; k < last; k += hn::Lanes(d)) kernel(k);
  kernel(last);
}

/// Calls `work(d)` with the widest tag that has no more than `count` lanes of `T`.
template <typename T, typename Work>
HWY_INLINE void WithCostTag(int count, const Work& work) {
  if (count >= static_cast<int>(hn::Lanes(CostTag<T>()))) return work(CostTag<T>());
  if (count >= kDispCountStep) return work(hn::CappedTag<T, kDispCountStep>());
  work(hn::CappedTag<T, 1>());
}

/// The smallest lane, in every lane.
template <typename D, typename V>
HWY_INLINE V LeastLane(D d, V v) {
  // Highway reduces two blocks of narrow lanes by way of wider ones, or not at all.
  if constexpr (sizeof(V) == kCostVectorBytes) {
    v = hn::Min(v, hn::SwapAdjacentBlocks(v));
    v = hn::Min(v, hn::CombineShiftRightBytes<8>(d, v, v));
    v = hn::Min(v, hn::CombineShiftRightBytes<4>(d, v, v));
    v = hn::Min(v, hn::CombineShiftRightBytes<2>(d, v, v));
    if constexpr (sizeof(hn::TFromD<D>) == 1)
      v = hn::Min(v, hn::CombineShiftRightBytes<1>(d, v, v));
    return v;
  } else {
    return hn::MinOfLanes(d, v);
  }
}

/// Weights in 1/256 that add up to at most 256.
using ChannelWeights = std::array<u16, kColourPlanes>;
inline constexpr int kChannelWeightBits = 8;

/// The weights of the matching cost.
inline ChannelWeights ConfiguredWeights() {
  const SmParams& params = *Sm_Params_Get();
  return {params.channelWeight0, params.channelWeight1, params.channelWeight2};
}

/// The weighted sum of `kCount` vectors, truncated.
template <size_t kCount>
HWY_INLINE PixelVector WeightedMean(const PixelVector (&values)[kCount],
                                    const ChannelWeights& weights) {
  const hn::Repartition<u16, PixelTag> pairs;
  const auto lowByte = hn::Set(pairs, 0xFF);
  auto even = hn::Zero(pairs);
  auto odd = hn::Zero(pairs);
  for (size_t i = 0; i < kCount; ++i) {
    const auto both = hn::BitCast(pairs, values[i]);
    const auto weight = hn::Set(pairs, weights[i]);
    even = hn::Add(even, hn::Mul(hn::And(both, lowByte), weight));
    odd = hn::Add(odd, hn::Mul(hn::ShiftRight<8>(both), weight));
  }
  return hn::BitCast(PixelTag(), hn::Or(hn::ShiftRight<8>(even), hn::AndNot(lowByte, odd)));
}

/// The same position in the three planes of an image.
struct ColourPointer {
  const u8* first;
  ptrdiff_t planeStride;

  ColourPointer operator+(ptrdiff_t offset) const { return {first + offset, planeStride}; }
  const u8* Channel(int index) const { return first + index * planeStride; }
};

/// The weighted absolute colour differences of the pixels from `a` on and those from `b` on.
HWY_INLINE PixelVector ColourDifference(ColourPointer a, ColourPointer b,
                                        const ChannelWeights& weights) {
  const auto of = [&](int channel) {
    return AbsDiffLanes(hn::LoadU(PixelTag(), a.Channel(channel)),
                        hn::LoadU(PixelTag(), b.Channel(channel)));
  };
  return WeightedMean({of(0), of(1), of(2)}, weights);
}

}  // namespace rq
