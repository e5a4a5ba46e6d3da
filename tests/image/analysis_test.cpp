// Histogram statistics, gradients and the guided bilateral filter.
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "image/variants/gradient.h"
#include "image/variants/guided_bilateral.h"
#include "image/variants/histogram.h"
#include "tests/support/random.h"

namespace rq {
namespace {

using testing::ElementsAre;
using Bytes = std::vector<u8>;
using Map = std::vector<i16>;

// The arrays hold samples, followed by their number and the number of bins. Sorted, `skewed` is 0,
// 0, 1, 5, whose upper middle value is 1. In `tied`, 2 and 4 both occur twice and the lower wins;
// -1 and 6 lie outside bins 0 to 5.
TEST(Histogram, TakesTheUpperMedianAndTheLowestMode) {
  const i64 skewed[] = {5, 0, 1, 0};
  const i64 tied[] = {4, 2, 4, 2, -1, 6};
  EXPECT_EQ(Img_HistogramMedian(skewed, 4, 6), 1u);
  EXPECT_EQ(Img_HistogramMode(tied, 6, 6), 2u);

  // The Into forms add to the counts they are given: the 1 already in bin 4 makes 4 beat 2 by 3 to
  // 2. The median's rank still comes from the 4 samples of its own call, so the running total 2 +
  // 1 first exceeds half of them at bin 1.
  u32 counts[] = {0, 0, 0, 0, 1, 0};
  EXPECT_EQ(Img_HistogramModeInto(tied, 4, 6, counts), 4u);
  EXPECT_EQ(Img_HistogramMedianInto(skewed, 4, 6, counts), 1u);
  EXPECT_THAT(counts, ElementsAre(2, 1, 2, 0, 3, 1));
}

/// Three 3 x 3 planes: the first two are black, so a window that leaves its plane shows.
Bytes LastOfThree(const Bytes& plane) {
  Bytes image(27);
  std::copy(plane.begin(), plane.end(), image.begin() + 18);
  return image;
}

TEST(Gradient, GivesWorkedValues) {
  const Bytes src = LastOfThree({8, 16, 40, 0, 24, 80, 4, 100, 255});
  Bytes x(27), y(27);
  Img_SobelSum3Planes(x.data(), src.data(), 3, 3);
  EXPECT_EQ(x, LastOfThree({0, 0, 0, 0, (443 + 379) / 8, 0, 0, 0, 0}));

  Img_SobelXY3Planes(x.data(), y.data(), src.data(), 3, 3);
  // Neighbours outside the plane count as 0, so the top left x is (2 * 16 + 24) / 4 = 14.
  EXPECT_EQ(x, LastOfThree({14, 36, 14, 41, 110, 41, 56, 145, 56}));
  EXPECT_EQ(y, LastOfThree({6, 32, 46, 19, 94, 128, 6, 32, 46}));

  Img_CentralDiffXY3Planes(x.data(), y.data(), src.data(), 3, 3);
  // A pixel without both neighbours keeps its source value; the others get the absolute
  // difference, not halved.
  EXPECT_EQ(x, LastOfThree({8, 32, 40, 0, 80, 80, 4, 251, 255}));
  EXPECT_EQ(y, LastOfThree({8, 16, 40, 4, 84, 215, 4, 100, 255}));

  Img_GradientMagnitude3Planes(x.data(), src.data(), 3, 3);
  // Half the length of the steps from the left and upper neighbours: at the centre sqrt(24 * 24 +
  // 8 * 8) / 2 = 12.6, cut to 12.
  EXPECT_EQ(x, LastOfThree({0, 4, 12, 4, 12, 34, 2, 61, 116}));
}

TEST(GuidedBilateral, EqualsThePlainDefinitionInEachMode) {
  constexpr int kW = 9, kH = 6, kPixels = kW * kH, kRx = 2, kRy = 1;
  const Bytes guide = test::Random(1).Samples<u8>(3 * kPixels);
  const Map input = test::Random(2).Samples<i16>(kPixels, -5000, 5000);
  Map output(kPixels);
  GuidedBilateralFilter filter;
  Img_GuidedBilateral_Init(&filter, output.data(), guide.data(), input.data(), kW, kH, 0, 0, 0, 1,
                           1);
  filter.radiusX = kRx;
  filter.radiusY = kRy;
  filter.sigmaRange = 6;
  filter.sigmaSpace = 2;
  // The radii and sigmas were changed after Init, so the tables must follow them before the filter
  // runs.
  Img_GuidedBilateral_RebuildTables(&filter);

  const auto plainly = [&](int p, int chromaFactor) {
    f64 weights = 0, values = 0;
    for (int q = 0; q < kPixels; ++q) {
      const int dx = q % kW - p % kW, dy = q / kW - p / kW;
      if (std::abs(dx) > kRx || std::abs(dy) > kRy) continue;
      const auto step = [&](int c) {
        return std::abs(guide[c * kPixels + p] - guide[c * kPixels + q]);
      };
      const int range = std::max({step(0), chromaFactor * step(1), chromaFactor * step(2)});
      // The divisors are twice the squared sigmas: 2 * 6 * 6 = 72 and 2 * 2 * 2 = 8.
      const f64 weight = std::exp(-std::min(range, 255) / 72.0 - (dx * dx + dy * dy) / 8.0);
      weights += weight;
      values += weight * input[q];
    }
    return values / weights;
  };
  const int chromaFactorOfMode[] = {2, 1, 0, 0};  // the unknown mode keeps the one before
  for (filter.mode = 0; filter.mode < 4; ++filter.mode) {
    Img_GuidedBilateral_SetMode(&filter);
    Img_GuidedBilateral_Apply(&filter);
    for (int p = 0; p < kPixels; ++p) {
      const f64 exact = plainly(p, chromaFactorOfMode[filter.mode]);
      // Results are cut towards zero: 7.9 gives 7, which is 0.4 from 7.4. The extra 0.01 leaves
      // room for rounding in the weights.
      EXPECT_NEAR(output[p], exact - std::copysign(0.5, exact), 0.51) << int{filter.mode};
    }
  }
  Img_GuidedBilateral_Release(&filter);
  EXPECT_EQ(filter.spatialKernel.capacity(), 0u);
}

TEST(GuidedBilateral, KeepsOrFillsInvalidPixelsAndNeverBlendsThem) {
  const Bytes guide(3 * 5, 90);
  const Map input = {-1, 512, -1, -1, -1};
  Map output(5);
  GuidedBilateralFilter filter;
  Img_GuidedBilateral_Init(&filter, output.data(), guide.data(), input.data(), 5, 1, 1, 1, 0, 3, 3);
  Img_GuidedBilateral_ApplyValid(&filter, 0xFFFF);
  EXPECT_EQ(output, input);
  Img_GuidedBilateral_ApplyFill(&filter, 0xFFFF);
  // The marker 0xFFFF is -1 as an i16. Filling reads the input, not the output, so pixel 3 stays
  // invalid although its neighbour 2 has just been filled.
  EXPECT_THAT(output, ElementsAre(512, 512, 512, -1, -1));
  EXPECT_EQ(Img_GuidedBilateral_Pixel(&filter, &input[1], &guide[1], 0, 0, 1, 0), 0);
}

}  // namespace
}  // namespace rq
