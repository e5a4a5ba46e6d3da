/*
 * Tests two searches that sort point pairs into inliers and outliers, one by a fundamental matrix
 * and one by a homography, along with the index generator and the scoring functions beneath them.
 * The pairs are synthetic: `RowPairs` makes them, a search runs through `Inliers` or
 * `HomographyFit`, and the result is compared with a list that the test builds by itself. Those
 * lists are compared exactly, so the order of the pairs counts as well as their choice. The
 * scoring functions get matrices simple enough to work out by hand.
 */
#include "selfcal/ransac.h"

#include <gmock/gmock.h>

#include "selfcal/fundamental_ransac.h"
#include "selfcal/variants/homography_ransac.h"
#include "selfcal/variants/utilities.h"
#include "tests/support/random.h"

namespace rq {
namespace {

using testing::DoubleNear;
using testing::Each;
using testing::ElementsAre;
using Pairs = std::vector<PointMatch>;

constexpr f64 kInfinity = std::numeric_limits<f64>::infinity();

/// Pairs on the same rows but for `noise`, every fourth of them far off.
Pairs RowPairs(int count, f64 noise) {
  test::Random random;
  Pairs pairs;
  for (int i = 0; i < count; ++i) {
    const f64 x = random.Real(0, 640);
    const f64 y = random.Real(0, 480);
    // Indices 3, 7, 11 and so on miss their row by 5 to 40 pixels, always towards larger y, so
    // `y2` can pass 480.
    const f64 error = i % 4 == 3 ? random.Real(5, 40) : random.Real(-noise, noise);
    pairs.push_back({x, y, x - random.Real(2, 60), y + error});
  }
  return pairs;
}

// The search works in place: `count` goes in as the length of the list and comes back as the
// number kept, with the kept pairs moved to the front, so the resize leaves just those.
Pairs Inliers(Pairs pairs) {
  u32 count = pairs.size();
  Feat_RansacPairs(&count, pairs.data(), 640, 480);
  pairs.resize(count);
  return pairs;
}

TEST(Ransac, DrawsAFixedStreamOfDistinctIndices) {
  EXPECT_THAT(FeatLfsr().Draw<9>(100), ElementsAre(48, 24, 12, 6, 3, 47, 55, 59, 11));
  EXPECT_THAT(FeatLfsr::Before<9>(1, 100).Draw<9>(100),
              ElementsAre(33, 98, 49, 70, 85, 38, 19, 1, 28));
  // Nine draws from nine indices leave no room for a repeat, as each repeat would push out another
  // index.
  EXPECT_THAT(FeatLfsr().Draw<9>(9), testing::UnorderedElementsAre(0, 1, 2, 3, 4, 5, 6, 7, 8));
}

TEST(FundamentalRansac, ScoresBySampsonError) {
  // Under this matrix the error is a fifth of the square of y2 - 2 y1.
  const Mat3 f = {0, 0, 0, 0, 0, 1, 0, -2, 0};
  EXPECT_DOUBLE_EQ(Feat_SampsonError(f.data(), 7, 1, 9, 7), 5);

  // The centre (3, 10) is taken off first, so the rows (y1, y2) become (0, 5), (0, 1), a NaN one
  // and (1, 4). Their errors are 25/5 = 5, 1/5 = 0.2, NaN and 4/5 = 0.8.
  const Pairs pairs = {{0, 10, 0, 15}, {0, 10, 0, 11}, {0, NAN, 0, 0}, {0, 11, 0, 14}};
  std::array<u8, 4> mask{};
  std::array<f64, 4> errors{};
  u16 inliers = 0;
  f64 median = 0;
  Feat_SampsonScore(f.data(), pairs.data(), mask.data(), 4, &inliers, &median, errors.data(), 3,
                    10);
  EXPECT_THAT(mask, ElementsAre(0, 255, 0, 255));
  EXPECT_EQ(inliers, 2);
  // An even count averages the middle two of 0.2, 0.8, 5 and NaN: the NaN error ranks above the
  // numbers.
  EXPECT_DOUBLE_EQ(median, (0.8 + 5) / 2);
  Feat_SampsonScore(f.data(), pairs.data(), mask.data(), 3, &inliers, &median, errors.data(), 3,
                    10);
  // The errors left are 0.2, 5 and NaN. If the NaN were dropped, the median would be 2.6.
  EXPECT_DOUBLE_EQ(median, 5);
}

TEST(FundamentalRansac, KeepsExactlyTheTruePairs) {
  Pairs expected = RowPairs(200, 0.01);
  const Pairs found = Inliers(expected);
  std::erase_if(expected, [](const PointMatch& pair) { return std::abs(pair.RowError()) > 1; });
  EXPECT_EQ(found, expected);
}

// Replays the search one hypothesis at a time with the same index stream, fit and score, and
// expects `Inliers` to return the very same list.
TEST(FundamentalRansac, EqualsOneSearchThroughAllHypotheses) {
  // With 9 pairs each sample holds the whole list; 50 and 101 cover medians of an even and an odd
  // count.
  for (const u16 count : {9, 50, 101}) {
    const Pairs pairs = RowPairs(count, 1.5);
    FeatLfsr random;
    f64 bestMedian = kInfinity;
    Pairs expected;
    for (int hypothesis = 0; hypothesis < 200; ++hypothesis) {
      Pairs sample;
      for (const u16 index : random.Draw<9>(count)) sample.push_back(pairs[index]);
      Mat3 f;
      // The centre of a 640 by 480 image, (640 - 1) / 2 and (480 - 1) / 2. The score must use the
      // same one, since the matrix holds for coordinates relative to it.
      Feat_FundamentalFit9(sample.data(), f.data(), 319.5, 239.5);
      std::vector<u8> mask(count);
      std::vector<f64> errors(count);
      u16 inliers = 0;
      f64 median = 0;
      Feat_SampsonScore(f.data(), pairs.data(), mask.data(), count, &inliers, &median,
                        errors.data(), 319.5, 239.5);
      // On a tie the earlier hypothesis stays, and an infinite median never wins.
      if (median >= bestMedian) continue;
      bestMedian = median;
      expected.resize(inliers);
      CopyInliers(expected.data(), pairs.data(), mask);
    }
    EXPECT_EQ(Inliers(pairs), expected) << count;
  }
}

TEST(FundamentalRansac, FindsNoInliersAmongTooFewOrMeaninglessPairs) {
  // No pairs at all, one pair fewer than a sample of nine needs, and pairs without a usable
  // coordinate.
  for (const Pairs& pairs : {Pairs(), RowPairs(8, 0), Pairs(20, {NAN, 1, 2, 3})}) {
    EXPECT_THAT(Inliers(pairs), testing::IsEmpty());
  }
}

// Runs the search on construction and keeps its outputs. The counts start at 1 and the matrices at
// the identity, so a test for zeros proves that the search wrote them. `outliers` has room for the
// whole list.
struct HomographyFit {
  explicit HomographyFit(const Pairs& pairs) : inliers(pairs), outliers(pairs.size()) {
    result = Feat_HomographyRansac(h.data(), hInverse.data(), inliers.data(), outliers.data(),
                                   pairs.size(), &inlierCount, &outlierCount);
  }

  Mat3 h = kIdentity3;
  Mat3 hInverse = kIdentity3;
  Pairs inliers;
  Pairs outliers;
  u16 inlierCount = 1;
  u16 outlierCount = 1;
  u32 result;
};

TEST(HomographyRansac, SeparatesThePairsOfAPlane) {
  const Mat3 truth = {1.1, 0.05, -12, -0.03, 0.95, 7, 1e-4, -2e-4, 1};
  Pairs pairs = RowPairs(100, 0);
  Pairs onPlane;
  Pairs others;
  for (size_t i = 0; i < pairs.size(); ++i) {
    Vec3 mapped;
    Dw_MatVec3(mapped.data(), truth.data(), Vec3{pairs[i].x1, pairs[i].y1, 1}.data());
    // Every fifth pair is pushed sideways by 6, 11, 16 and so on up to 101 pixels, which leaves 80
    // of the 100 on the plane.
    pairs[i].x2 = mapped[0] / mapped[2] + (i % 5 == 0 ? 6.0 + i : 0);
    pairs[i].y2 = mapped[1] / mapped[2];
    (i % 5 == 0 ? others : onPlane).push_back(pairs[i]);
  }
  const HomographyFit fit(pairs);
  ASSERT_EQ(fit.result, 1U);
  EXPECT_EQ(Pairs(fit.inliers.begin(), fit.inliers.begin() + fit.inlierCount), onPlane);
  EXPECT_EQ(Pairs(fit.outliers.begin(), fit.outliers.begin() + fit.outlierCount), others);
  // A homography is fixed only up to a factor, so it is scaled to a last element of 1, as in
  // `truth`.
  EXPECT_THAT(Scaled(fit.h, 1 / fit.h[8]), testing::Pointwise(DoubleNear(1e-6), truth));
  EXPECT_THAT(Product(fit.h, fit.hInverse), testing::Pointwise(DoubleNear(1e-9), kIdentity3));
}

TEST(HomographyRansac, LeavesTheListAloneWhenNothingFits) {
  test::Random random;
  Pairs scattered = RowPairs(40, 0);
  for (PointMatch& pair : scattered) pair.y2 = random.Real(0, 480);
  // Too few pairs, rows with no relation to each other, and one pair repeated, which cannot fix a
  // homography.
  for (const Pairs& pairs : {RowPairs(7, 0), scattered, Pairs(20, {1, 2, 3, 4})}) {
    const HomographyFit fit(pairs);
    EXPECT_EQ(fit.result + fit.inlierCount + fit.outlierCount, 0U);
    EXPECT_THAT(fit.h, Each(0));
    EXPECT_THAT(fit.hInverse, Each(0));
    EXPECT_EQ(fit.inliers, pairs);
  }
}

TEST(HomographyRansac, ScoresByCityBlockDistance) {
  // Under the identity the distances are 1 + 2 = 3, 2 + 0.5 = 2.5 and 9, so the limit lies above
  // 2.5 and no higher than 3. A Euclidean distance would make the first 2.24.
  const Pairs pairs = {{0, 0, 1, 2}, {5, 5, 3, 5.5}, {0, 0, 9, 0}};
  std::array<u8, 3> flags{};
  u16 inliers = 0;
  f64 median = 0;
  Feat_HomographyScore(kIdentity3.data(), pairs.data(), flags.data(), 3, &inliers, &median);
  EXPECT_THAT(flags, ElementsAre(0, 1, 0));
  EXPECT_EQ(median, 3);
  // The zero matrix sends each point to (0, 0, 0), which has no position in the image. Such a pair
  // must count as infinitely far off.
  Feat_HomographyScore(Mat3{}.data(), pairs.data(), flags.data(), 3, &inliers, &median);
  EXPECT_EQ(inliers, 0);
  EXPECT_EQ(median, kInfinity);
}

}  // namespace
}  // namespace rq
