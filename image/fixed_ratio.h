// Resizing by a ratio that is known when compiling. The walk then repeats, so the weights of one
// period become constants of a loop that vectorises. The samples equal the generic resampler's.
#pragma once

#include <algorithm>
#include <array>
#include <utility>

#include "image/separable.h"

namespace rq {

/// The weights with which each `kSources` samples give `kOutputs`, away from the ends of an axis.
/// `kBuildAxis(srcLen, dstLen)` gives the walk.
template <int kSources, int kOutputs, auto kBuildAxis = BuildResizeAxis>
class PeriodTable {
 public:
  /// Makes the outputs of the periods [first, last) of a row, summing in `Sum`.
  template <int kPitch = 1, typename T, typename Sum = WeightedSum<T>>
  static void Apply(T* __restrict dst, const T* line, ptrdiff_t first, ptrdiff_t last) {
    for (ptrdiff_t period = first; period < last; ++period) {
      ApplyOnce<kPitch, Sum>(dst + period * kOutputs * kPitch, line + period * kSources,
                             std::make_integer_sequence<int, kOutputs>());
    }
  }

  /// The table holds from this period on: an enlarging walk needs the first one to settle.
  static constexpr int FirstPeriod() { return kOutputs >= kSources ? 1 : 0; }

  /// The number of periods that read nothing past the end of `srcLen` samples.
  static constexpr int PeriodsWithin(int srcLen) {
    const int reach = kEntries.back().first + kEntries.back().count;
    return std::max(srcLen - std::max(reach - kSources, 0), 0) / kSources;
  }

 private:
  struct Entry {
    int first = 0;  ///< counted from the period's own first source sample; may be -1
    int count = 0;
    std::array<u16, kSources + 1> weights{};
  };

  /// Records the second period of a walk whose far end is out of that period's reach.
  static constexpr std::array<Entry, kOutputs> Record() {
    constexpr int kPeriodsWalked = 4;
    constexpr int kSrcLen = kPeriodsWalked * kSources;
    std::array<Entry, kOutputs> entries{};
    Entry entry;
    const auto add = [&](int source, int weight) {
      if (weight == 0) return;
      if (entry.count == 0) entry.first = source - kSources;
      entry.weights[entry.count++] = static_cast<u16>(weight);
    };
    const auto close = [&](int output) {
      entries[output % kOutputs] = entry;
      entry = Entry();
    };
    WalkAxis(kBuildAxis(kSrcLen, kPeriodsWalked * kOutputs), kSrcLen, 2 * kOutputs, add, close);
    return entries;
  }

  static constexpr std::array<Entry, kOutputs> kEntries = Record();

  template <int kOutput, typename Sum, typename T>
  static T Blend(const T* period) {
    constexpr const Entry& entry = kEntries[kOutput];
    Sum sum = 0;
    for (int tap = 0; tap < entry.count; ++tap) {
      sum += Sum{entry.weights[tap]} * period[entry.first + tap];
    }
    return static_cast<T>(RoundWeightedSum()(sum));
  }

  template <int kPitch, typename Sum, typename T, int... kOutput>
  static void ApplyOnce(T* dst, const T* period, std::integer_sequence<int, kOutput...>) {
    ((dst[kOutput * kPitch] = Blend<kOutput, Sum>(period)), ...);
  }
};

/// The row rule for widths in the ratio `kSources` : `kOutputs`.
template <int kSources, int kOutputs, int kPitch = 1, auto kBuildAxis = BuildResizeAxis>
class FixedRatioRowRule {
 public:
  FixedRatioRowRule(int srcW, int dstW)
      : ends_(kBuildAxis(srcW, dstW), srcW, dstW),
        dstW_(dstW),
        lastPeriod_(std::min(Table::PeriodsWithin(srcW), dstW / kOutputs)),
        firstPeriod_(std::min(Table::FirstPeriod(), lastPeriod_)) {}

  template <typename T>
  void operator()(T* dst, const T* line) const {
    ends_.Outputs(dst, line, 0, firstPeriod_ * kOutputs);
    Table::template Apply<kPitch>(dst, line, firstPeriod_, lastPeriod_);
    ends_.Outputs(dst, line, lastPeriod_ * kOutputs, dstW_);
  }

 private:
  using Table = PeriodTable<kSources, kOutputs, kBuildAxis>;

  GenericRowRule<kPitch> ends_;
  int dstW_;
  int lastPeriod_;
  int firstPeriod_;
};

/// Makes the rows [first, last) of `dst` from boxes of `kSide` x `kSide` samples, `kSide` a power
/// of two. `line` is scratch for one source row.
template <int kSide, int kPitch = 1, typename T>
void ShrinkBoxRows(Plane<T> dst, Plane<const T> src, T* line, int first, int last) {
  std::array<u16, kSide> weights;
  weights.fill(kResizeOne / kSide);
  for (int y = first; y < last; ++y) {
    BlendRows<kPitch>(line, src, {kSide * y, weights});
    PeriodTable<kSide, 1>::template Apply<kPitch>(dst.Row(y), line, 0, dst.width);
  }
}

/// Whether both axes change in the ratio `sources` : `outputs`.
template <typename Out, typename In>
bool HasRatio(Plane<Out> dst, Plane<In> src, i64 sources, i64 outputs) {
  return src.width * outputs == dst.width * sources && src.height * outputs == dst.height * sources;
}

/// Resizes `src` into `dst` if their sizes have the ratio, and tells whether they have.
template <int kSources, int kOutputs, typename T>
bool ResizeIfRatio(Plane<T> dst, Plane<const T> src, Threading threading) {
  if (!CanResize(dst, src) || !HasRatio(dst, src, kSources, kOutputs)) return false;
  ResampleSeparably(dst, src, BuildResizeAxis(src.height, dst.height),
                    FixedRatioRowRule<kSources, kOutputs>(src.width, dst.width), threading);
  return true;
}

}  // namespace rq
