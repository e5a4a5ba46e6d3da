// The separable resampling behind every resize: source rows are blended into a line, and a row rule
// turns that line into a destination row. Each of the two passes rounds.
//
// `kPitch` is the distance between the samples of a row: 2 picks one channel of an interleaved
// plane. A `Plane` then still counts its width in pixels, but its stride in samples.
#pragma once

#include <algorithm>
#include <array>
#include <type_traits>

#include "base/parallel.h"
#include "base/plane.h"
#include "image/bands.h"
#include "image/resize_walk.h"

namespace rq {

/// Holds a weighted sum of samples of type `T`. It is exact for samples below 2^24.
template <typename T>
using WeightedSum = std::conditional_t<sizeof(T) == 1, u16, u32>;

/// Turns a weighted sum into a sample, halves rounded up.
struct RoundWeightedSum {
  template <typename Sum>
  constexpr Sum operator()(Sum sum) const {
    return static_cast<Sum>(sum + kResizeHalf) >> kResizeBits;
  }
};

/// The vertical pass: `line[x]` is `finish` of the weighted sum of column x over the rows of
/// `taps`.
template <int kPitch = 1, typename Out, typename In, typename Finish = RoundWeightedSum>
void BlendRows(Out* __restrict line, Plane<const In> src, Taps taps, Finish finish = {}) {
  using Sum = WeightedSum<In>;
  const int count = static_cast<int>(taps.weights.size());

  // Most outputs have at most two taps, which need no running sums.
  if (count <= 2) {
    const In* upper = src.Row(taps.first);
    const In* lower = src.Row(taps.first + count - 1);
    const Sum upperWeight = taps.weights[0];
    const Sum lowerWeight = kResizeOne - upperWeight;
    for (ptrdiff_t x = 0; x < src.width; ++x) {
      const Sum sum = upperWeight * upper[x * kPitch] + lowerWeight * lower[x * kPitch];
      line[x] = static_cast<Out>(finish(sum));
    }
    return;
  }

  constexpr int kBlock = 512;
  for (ptrdiff_t start = 0; start < src.width; start += kBlock) {
    const ptrdiff_t columns = std::min<ptrdiff_t>(kBlock, src.width - start);
    std::array<Sum, kBlock> sums{};
    for (int tap = 0; tap < count; ++tap) {
      const In* row = src.Row(taps.first + tap) + start * kPitch;
      const Sum weight = taps.weights[tap];
      for (ptrdiff_t x = 0; x < columns; ++x) sums[x] += weight * row[x * kPitch];
    }
    for (ptrdiff_t x = 0; x < columns; ++x) line[start + x] = static_cast<Out>(finish(sums[x]));
  }
}

/// `BlendRows` as a column rule.
template <int kPitch = 1, typename Finish = RoundWeightedSum>
struct BlendingColumnRule {
  Finish finish = {};

  template <typename Out, typename In>
  void operator()(Out* line, Plane<const In> src, Taps taps) const {
    BlendRows<kPitch>(line, src, taps, finish);
  }
};

/// One output of the horizontal pass.
template <typename T>
T BlendSamples(const T* line, Taps taps) {
  WeightedSum<T> sum = 0;
  const T* sample = line + taps.first;
  for (const u16 weight : taps.weights) sum += WeightedSum<T>{weight} * *sample++;
  return static_cast<T>(RoundWeightedSum()(sum));
}

/// Resamples one row of `srcLen` samples into `count`, without allocating, summing in `Sum`.
template <int kPitch = 1, typename T, typename Sum = u32>
void ResampleRow(T* dst, const T* src, const ResizeAxis& axis, int srcLen, int count) {
  if (srcLen <= 0) return;
  Sum sum = 0;
  const auto add = [&](int source, Sum weight) { sum += weight * src[source]; };
  const auto close = [&](ptrdiff_t output) {
    dst[output * kPitch] = static_cast<T>(RoundWeightedSum()(sum));
    sum = 0;
  };
  WalkAxis(axis, srcLen, count, add, close);
}

/// The row rule for any two widths. It reads the line from column `start` on.
template <int kPitch = 1>
class GenericRowRule {
 public:
  GenericRowRule(const ResizeAxis& axis, int srcW, int dstW, int start = 0)
      : taps_(axis, srcW - start, dstW), start_(start) {}

  template <typename T>
  void operator()(T* dst, const T* line) const {
    Outputs(dst, line, 0, taps_.size());
  }

  /// Only the outputs [first, last).
  template <typename T>
  void Outputs(T* __restrict dst, const T* line, int first, int last) const {
    for (int x = first; x < last; ++x) {
      dst[ptrdiff_t{x} * kPitch] = BlendSamples(line + start_, taps_[x]);
    }
  }

 private:
  AxisTaps taps_;
  int start_;
};

/// Whether a resize between these planes has anything to read and to write.
template <typename Out, typename In>
bool CanResize(Plane<Out> dst, Plane<In> src) {
  return std::min({dst.width, dst.height, src.width, src.height}) > 0;
}

/// Both passes over a whole plane; `CanResize` holds. `columnRule(line, src, taps)` is the vertical
/// one and `rowRule(dstRow, line)` the horizontal one.
template <typename Out, typename In, typename RowRule, typename ColumnRule = BlendingColumnRule<>>
void ResampleSeparably(Plane<Out> dst, Plane<const In> src, const ResizeAxis& vertical,
                       const RowRule& rowRule, Threading threading,
                       const ColumnRule& columnRule = {}) {
  const AxisTaps rowTaps(vertical, src.height, dst.height);
  ThreadScratch<Out> lines(src.width);
  const auto band = [&](int first, int last) {
    Out* line = lines.Mine();
    for (int y = first; y < last; ++y) {
      columnRule(line, src, rowTaps[y]);
      rowRule(dst.Row(y), line);
    }
  };
  const i64 samplesPerRow = i64{src.width} * src.height / dst.height + dst.width;
  ForEachRowBand(dst.height, samplesPerRow, band, threading);
}

}  // namespace rq
