/*
 * Judges candidate matrices by how well they explain the whole list of pairs, then keeps the pairs
 * that the best one explains. Blocks of hypotheses share one `PairScorer`, whose pairs and centre
 * stay constant while each thread writes to its own mask and errors. A block fits each sample,
 * scores the fit and passes on just the best matrix with its median. The masks are overwritten
 * along the way, so the winner has to be scored again before its inliers can be copied.
 */
#include "selfcal/fundamental_ransac.h"

#include "geometry/svd.h"
#include "selfcal/ransac.h"

namespace rq {
namespace {

constexpr int kHypotheses = 200;
constexpr int kHypothesesPerBlock = 10;
constexpr int kEntries = 9;
constexpr f64 kInlierError = 1.0;
constexpr u8 kInlier = 255;

/// The pairs under one search, and each thread's room to score them.
class PairScorer {
 public:
  PairScorer(const PointMatch* pairs, u16 pairCount, u16 width, u16 height)
      : list(pairs),
        count(pairCount),
        cx((width - 1) * 0.5),
        cy((height - 1) * 0.5),
        masks_(pairCount),
        errors_(pairCount) {}

  /// The median error under `f`. It leaves the inliers marked in `Mask()`.
  f64 Score(const Mat3& f) {
    u16 inliers = 0;
    f64 median = 0;
    Feat_SampsonScore(f.data(), list, masks_.Mine(), count, &inliers, &median, errors_.Mine(), cx,
                      cy);
    return median;
  }
  // Holds the result of the last `Score` on the calling thread, so both calls must come from the
  // same thread.
  std::span<const u8> Mask() { return {masks_.Mine(), count}; }

  const PointMatch* const list;
  const u16 count;
  // The middle of the pixel grid: a width of 640 has columns 0 to 639 and gives 319.5.
  const f64 cx;
  const f64 cy;

 private:
  ThreadScratch<u8> masks_;
  ThreadScratch<f64> errors_;
};

/// The best of the block of hypotheses that starts with number `first`.
Hypothesis Feat_RansacWorker(PairScorer& scorer, int first) {
  const auto judge = [&](const PointMatch* sample) {
    Mat3 f;
    Feat_FundamentalFit9(sample, f.data(), scorer.cx, scorer.cy);
    return Hypothesis{f, scorer.Score(f)};
  };
  // The generator depends on the block's first number and the pair count, not on the thread that
  // runs the block.
  const FeatLfsr random = FeatLfsr::Before<kFundamentalSample>(first, scorer.count);
  return BestOfSamples<kFundamentalSample>(scorer.list, scorer.count, random, kHypothesesPerBlock,
                                           judge);
}

}  // namespace

void Feat_RansacPairs(u32* count, PointMatch* pairs, u16 width, u16 height) {
  u16 inliers = 0;
  Feat_FundamentalRansac(pairs, pairs, static_cast<u16>(*count), &inliers, width, height);
  *count = inliers;
}

u32 Feat_FundamentalRansac(const PointMatch* list, PointMatch* out, u16 count, u16* outCount,
                           u16 width, u16 height) {
  *outCount = 0;
  if (count >= kFundamentalSample) {
    PairScorer scorer(list, count, width, height);
    const auto worker = [&](int first) { return Feat_RansacWorker(scorer, first); };
    // Called for the mask it leaves behind; the median it returns is not needed again.
    scorer.Score(BestOfBlocks<kHypotheses, kHypothesesPerBlock>(worker).model);
    *outCount = CopyInliers(out, list, scorer.Mask());
  }
  return 1;
}

void Feat_FundamentalFit9(const PointMatch* sample, f64* f, f64 cx, f64 cy) {
  using Square9 = std::array<f64, kEntries * kEntries>;
  Square9 equations;
  for (int k = 0; k < kFundamentalSample; ++k) {
    const auto [x1, y1, x2, y2] = sample[k].Centred(cx, cy);
    // One row of p2^T f p1 = 0, with `f` read row by row. The points (2, 3) and (4, 5) give 8, 12,
    // 4, 10, 15, 5, 2, 3, 1.
    Store(&equations[k * kEntries], Mat3{x2 * x1, x2 * y1, x2, y2 * x1, y2 * y1, y2, x1, y1, 1});
  }
  Square9 transposed;
  Square9 normal;
  Mat_Transpose(transposed.data(), equations.data(), kEntries, kFundamentalSample);
  Mat_Mul(normal.data(), transposed.data(), equations.data(), kEntries, kFundamentalSample,
          kFundamentalSample, kEntries);

  std::array<f64, kEntries> singularValues;
  Square9 v;
  const bool solved = Mat_Svd(normal.data(), kEntries, kEntries, singularValues.data(), v.data());
  // The solution is the last column of `v`, at entries 8, 17 and so on to 80, which belongs to the
  // smallest singular value.
  for (int i = 0; i < kEntries; ++i) f[i] = solved ? v[i * kEntries + kEntries - 1] : 0;
}

void Feat_SampsonScore(const f64* f, const PointMatch* list, u8* mask, u16 count, u16* inliers,
                       f64* median, f64* errors, f64 cx, f64 cy) {
  SampsonErrors(errors, Load<Mat3>(f), {list, count}, cx, cy);
  // An error of exactly 1 is no inlier, and neither is NaN, for which the comparison is false.
  for (int i = 0; i < count; ++i) mask[i] = errors[i] < kInlierError ? kInlier : 0;
  *inliers = static_cast<u16>(std::count(mask, mask + count, kInlier));
  *median = MedianError({errors, count});
}

}  // namespace rq
