// The FAST segment test (Rosten and Drummond 2006) for any arc length. A pixel passes at threshold
// t when `kArc` consecutive pixels of the circle around it are all more than t brighter than it,
// or all more than t darker. Its score is the largest t at which it passes.
#pragma once

#include <algorithm>
#include <array>

#include "base/simd.h"

namespace rq {

inline constexpr int kFast9Arc = 9;
inline constexpr int kFast12Arc = 12;
inline constexpr int kCirclePixels = 16;
inline constexpr int kCircleRadius = 3;

/// Where the circle's pixels lie relative to its centre, starting below it and turning right.
using CircleOffsets = std::array<i32, kCirclePixels>;

constexpr CircleOffsets CircleFor(i32 stride) {
  constexpr CircleOffsets kColumns = {0, 1, 2, 3, 3, 3, 2, 1, 0, -1, -2, -3, -3, -3, -2, -1};
  constexpr CircleOffsets kRows = {3, 3, 2, 1, 0, -1, -2, -3, -3, -3, -2, -1, 0, 1, 2, 3};
  CircleOffsets offsets{};
  for (int k = 0; k < kCirclePixels; ++k) offsets[k] = kRows[k] * stride + kColumns[k];
  return offsets;
}

namespace segment_test {

/// `across` of all arcs' `within`, each of them the minimum or the maximum, for the pixels from
/// `centre` on. Two arcs that start at neighbouring positions share all but their outer ends, and
/// the shared stretch is put together from pairs of pixels.
template <int kArc, typename D, typename Within, typename Across>
HWY_INLINE hn::Vec<D> ReduceArcs(D d, const u8* centre, const i32* offsets, Within within,
                                 Across across) {
  constexpr int kPairs = kCirclePixels / 2;
  constexpr int kSharedPairs = (kArc - 1) / 2;
  const auto pixel = [&](int k) { return hn::LoadU(d, centre + offsets[k % kCirclePixels]); };
  hn::Vec<D> pairs[kPairs];
  HWY_UNROLL(8)
  for (int p = 0; p < kPairs; ++p) pairs[p] = within(pixel(2 * p + 1), pixel(2 * p + 2));

  hn::Vec<D> result = hn::Zero(d);
  HWY_UNROLL(8)
  for (int p = 0; p < kPairs; ++p) {
    auto arcs = across(pixel(2 * p), pixel(2 * p + kArc));
    HWY_UNROLL(8)
    for (int k = 0; k < kSharedPairs; ++k) arcs = within(arcs, pairs[(p + k) % kPairs]);
    if constexpr (kArc % 2 == 0) arcs = within(arcs, pixel(2 * p + kArc - 1));
    result = p == 0 ? arcs : across(result, arcs);
  }
  return result;
}

inline constexpr auto kMin = [](auto a, auto b) { return hn::Min(a, b); };
inline constexpr auto kMax = [](auto a, auto b) { return hn::Max(a, b); };

/// The highest grey level that some arc does not fall below.
template <int kArc, typename D>
HWY_INLINE hn::Vec<D> BrightestArc(D d, const u8* centre, const i32* offsets) {
  return ReduceArcs<kArc>(d, centre, offsets, kMin, kMax);
}

/// The lowest grey level that some arc does not rise above.
template <int kArc, typename D>
HWY_INLINE hn::Vec<D> DarkestArc(D d, const u8* centre, const i32* offsets) {
  return ReduceArcs<kArc>(d, centre, offsets, kMax, kMin);
}

}  // namespace segment_test

/// The score of one pixel: -1 or less when it passes at no threshold.
template <int kArc>
i32 SegmentScore(const u8* pixel, const i32* offsets) {
  const hn::CappedTag<u8, 1> d;
  const int brightest = hn::GetLane(segment_test::BrightestArc<kArc>(d, pixel, offsets));
  const int darkest = hn::GetLane(segment_test::DarkestArc<kArc>(d, pixel, offsets));
  return std::max(brightest - *pixel, *pixel - darkest) - 1;
}

/// Writes the contrast of `count` pixels of a row. It is the score plus 1, and at least 0, so a
/// pixel passes at every threshold below its contrast.
template <int kArc, int kLanes = HWY_LANES(u8)>
void RowContrasts(u8* contrasts, const u8* pixels, int count, CircleOffsets circle) {
  if constexpr (kLanes > 1) {
    if (count < kLanes) return RowContrasts<kArc, kLanes / 2>(contrasts, pixels, count, circle);
  }
  const hn::CappedTag<u8, kLanes> d;
  for (int next = 0; next < count; next += kLanes) {
    const int x = std::min(next, count - kLanes);  // the last vector overlaps the one before
    const auto centre = hn::LoadU(d, pixels + x);
    const auto brightest = segment_test::BrightestArc<kArc>(d, pixels + x, circle.data());
    const auto darkest = segment_test::DarkestArc<kArc>(d, pixels + x, circle.data());
    const auto contrast =
        hn::Max(hn::SaturatedSub(brightest, centre), hn::SaturatedSub(centre, darkest));
    hn::StoreU(contrast, d, contrasts + x);
  }
}

}  // namespace rq
