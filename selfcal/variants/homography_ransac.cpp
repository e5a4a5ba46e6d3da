/*
 * Searches for the homography with the smallest median error and refits it to the pairs that
 * agree. Each block of hypotheses draws its samples from a generator state set for its first
 * number, so its result does not depend on the other blocks. The winning mask selects the pairs
 * for one final fit, and that fit is scored anew to split the list. A zero matrix stands for
 * failure, since it has no inverse.
 */
#include "selfcal/variants/homography_ransac.h"

#include <vector>

#include "geometry/svd.h"
#include "geometry/variants/estimators.h"
#include "selfcal/ransac.h"

namespace rq {
namespace {

constexpr int kSampleSize = 8;
constexpr int kHypotheses = 100;
constexpr int kHypothesesPerBlock = 25;
constexpr f64 kInlierError = 3.0;

/// Both sides of some pairs as rows of (x, y, 1).
struct HomogeneousPoints {
  HomogeneousPoints(const PointMatch* pairs, int count) {
    for (const PointMatch& pair : std::span(pairs, count)) {
      first.insert(first.end(), {pair.x1, pair.y1, 1});
      second.insert(second.end(), {pair.x2, pair.y2, 1});
    }
  }

  std::vector<f64> first;
  std::vector<f64> second;
};

Mat3 FitSample(const PointMatch* sample) {
  const HomogeneousPoints points(sample, kSampleSize);
  std::array<f64, 3 * kSampleSize> scratch1;
  std::array<f64, 3 * kSampleSize> scratch2;
  Mat3 h{};
  Geo_HomographyNormDlt(h.data(), points.first.data(), points.second.data(), kSampleSize,
                        scratch1.data(), scratch2.data());
  return h;
}

/// The median error under a hypothesis, and its inliers.
struct Consensus {
  f64 median = 0;
  std::vector<u8> mask;
};

/// The best of the block of hypotheses that starts with number `first`.
Consensus Feat_HomographyWorker(const PointMatch* pairs, u16 count, int first) {
  Consensus best = {0, std::vector<u8>(count)};
  // With 100 hypotheses in blocks of 25, `first` is 0, 25, 50 or 75.
  const u32 state = FeatLfsr::Before<kSampleSize>(first, count).State();
  best.median = Feat_HomographyRansacRange(pairs, best.mask.data(), count, state, first,
                                           first + kHypothesesPerBlock);
  return best;
}

/// The homography of the best hypothesis' inliers, or zero.
Mat3 FitConsensus(const PointMatch* pairs, u16 count) {
  Mat3 h{};
  if (count < kSampleSize) return h;
  const auto worker = [&](int first) { return Feat_HomographyWorker(pairs, count, first); };
  std::vector<PointMatch> inliers(count);
  const int kept = CopyInliers(inliers.data(), pairs,
                               BestOfBlocks<kHypotheses, kHypothesesPerBlock>(worker).mask);
  if (kept < kSampleSize) return h;
  const HomogeneousPoints points(inliers.data(), kept);
  Geo_HomographyMomentDlt(h.data(), points.first.data(), points.second.data(), kept);
  return h;
}

}  // namespace

u32 Feat_HomographyRansac(f64* h, f64* hInverse, PointMatch* pairs, PointMatch* outliers, u16 count,
                          u16* inlierCount, u16* outlierCount) {
  const Mat3 fit = FitConsensus(pairs, count);
  *inlierCount = *outlierCount = 0;
  // Nothing in `pairs` has moved yet, so a failure leaves the list as it was.
  if (!Mat_Inverse(hInverse, fit.data(), 3)) {
    Store(h, Mat3{});
    Store(hInverse, Mat3{});
    return 0;
  }
  Store(h, fit);

  std::vector<u8> flags(count);
  f64 median = 0;
  // The flags come from the final fit, so they can differ from the mask that chose its pairs.
  Feat_HomographyScore(h, pairs, flags.data(), count, inlierCount, &median);
  // The outliers must be copied out first, because closing up the inliers at the front of `pairs`
  // overwrites entries there.
  for (int i = 0; i < count; ++i) {
    if (flags[i] == 0) outliers[(*outlierCount)++] = pairs[i];
  }
  CopyInliers(pairs, pairs, flags);
  return 1;
}

f64 Feat_HomographyRansacRange(const PointMatch* pairs, u8* flags, u16 count, u32 state, u32 first,
                               u32 end) {
  if (count < kSampleSize) {
    std::fill_n(flags, count, 0);
    return std::numeric_limits<f64>::infinity();
  }
  const auto score = [&](const Mat3& h) {
    Hypothesis hypothesis = {h};
    u16 inliers = 0;
    Feat_HomographyScore(h.data(), pairs, flags, count, &inliers, &hypothesis.median);
    return hypothesis;
  };
  const auto judge = [&](const PointMatch* sample) { return score(FitSample(sample)); };
  // `end` is widened before the subtraction, so an `end` below `first` gives a negative count and
  // not a huge one.
  const Hypothesis best =
      BestOfSamples<kSampleSize>(pairs, count, FeatLfsr(state), i64{end} - first, judge);
  // Each judged sample overwrote `flags`, so the winner is scored again to leave its own.
  return score(best.model).median;
}

void Feat_HomographyScore(const f64* h, const PointMatch* pairs, u8* flags, u16 count, u16* inliers,
                          f64* median) {
  const Mat3 inverse = InverseOrZero(Load<Mat3>(h));
  std::vector<f64> errors(count);
  *inliers = 0;
  for (int i = 0; i < count; ++i) {
    // Point 1 stays and point 2 is taken back, so the pair's row error and disparity are the
    // residual. Parts of 1.5 and 1 add up to 2.5, an inlier; 2 and 1 give 3, which is not below
    // the limit.
    const PointMatch back = Transformed(kIdentity3.data(), inverse.data(), pairs[i]);
    errors[i] = Orderable(std::abs(back.RowError()) + std::abs(back.Disparity()));
    flags[i] = errors[i] < kInlierError ? 1 : 0;
    *inliers += flags[i];
  }
  *median = MedianError(errors);
}

}  // namespace rq
