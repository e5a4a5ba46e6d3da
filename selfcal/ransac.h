// The search that the robust estimators share: of a fixed stream of random samples, the first whose
// model has the least median error (Rousseeuw 1984).
#pragma once

#include <algorithm>
#include <array>
#include <span>

#include "base/parallel.h"
#include "selfcal/pairs.h"

namespace rq {

/// A Galois shift register. Every search starts it from the same seed, so results repeat.
class FeatLfsr {
 public:
  static constexpr u32 kSeed = 96;

  explicit FeatLfsr(u32 state = kSeed) : state_(state) {}
  u32 State() const { return state_; }

  /// `kSize` different indices below `count`, which is at least `kSize`.
  template <size_t kSize>
  std::array<u16, kSize> Draw(u16 count) {
    std::array<u16, kSize> indices{};
    for (auto next = indices.begin(); next != indices.end();) {
      state_ = (state_ >> 1) ^ ((state_ & 1) != 0 ? kFeedback : 0);
      *next = static_cast<u16>(state_ % count);
      if (std::find(indices.begin(), next, *next) == next) ++next;
    }
    return indices;
  }

  /// The register as it stands before sample `index` of the stream.
  template <size_t kSize>
  static FeatLfsr Before(int index, u16 count) {
    FeatLfsr random;
    for (int skipped = 0; skipped < index; ++skipped) random.Draw<kSize>(count);
    return random;
  }

 private:
  static constexpr u32 kFeedback = 0x80000062;

  u32 state_;
};

/// A fundamental matrix or a homography, and the median of the pairs' errors under it.
struct Hypothesis {
  Mat3 model{};
  f64 median = 0;
};

/// The median of `errors`, which are `Orderable` and get reordered; infinite when there are none.
f64 MedianError(std::span<f64> errors);

/// Copies the pairs that `mask` marks to `out`, which may be `pairs`, and returns their number.
u16 CopyInliers(PointMatch* out, const PointMatch* pairs, std::span<const u8> mask);

/// The best of the next `hypotheses` samples of `random`, of which at least one is tried.
/// `judge(sample)` gives the `Hypothesis` of a sample.
template <size_t kSampleSize, typename Judge>
Hypothesis BestOfSamples(const PointMatch* pairs, u16 count, FeatLfsr random, i64 hypotheses,
                         const Judge& judge) {
  Hypothesis best;
  for (i64 i = 0; i == 0 || i < hypotheses; ++i) {
    const std::array indices = random.Draw<kSampleSize>(count);
    std::array<PointMatch, kSampleSize> sample;
    for (size_t k = 0; k < kSampleSize; ++k) sample[k] = pairs[indices[k]];
    const Hypothesis trial = judge(sample.data());
    if (i == 0 || trial.median < best.median) best = trial;
  }
  return best;
}

/// The team shares `kHypotheses` in blocks of `kBlockSize`, each of which `worker(first)` searches.
/// Returns the first of their results with the least `median`.
template <int kHypotheses, int kBlockSize, typename Worker>
auto BestOfBlocks(const Worker& worker) {
  static_assert(kHypotheses % kBlockSize == 0);
  std::array<decltype(worker(0)), kHypotheses / kBlockSize> blocks;
  ParallelFor(0, kHypotheses / kBlockSize, [&](int i) { blocks[i] = worker(i * kBlockSize); });
  const auto better = [](const auto& a, const auto& b) { return a.median < b.median; };
  return *std::min_element(blocks.begin(), blocks.end(), better);
}

}  // namespace rq
