/*
 * Holds an edge-aware smoothing filter to a plain version written from its definition and to
 * values worked out by hand. PlainFilter runs PlainLine over rows and then columns for three
 * radii, and Dtf_Prepare followed by Dtf_Apply has to agree with it within 0.02. The later tests
 * take the steps apart on tiny arrays, from guide differences through coordinates and box bounds
 * to box means. A coordinate grows by one per pixel plus a multiple of the colour change, so
 * pixels across an edge drift out of each other's box.
 */
#include <gmock/gmock.h>

#include <cmath>
#include <vector>

#include "refinement/variants/domain_transform_steps.h"
#include "tests/support/random.h"
#include "tests/support/threads.h"

namespace rq {
namespace {

using testing::ElementsAre;
using testing::FloatNear;
using testing::Pointwise;

/// Box means along one line of `count` pixels that lie `step` apart.
void PlainLine(f32* image, const u8* guide, int count, int step, f32 radius) {
  std::vector<f32> coord(count, 1);
  // A summed change of 100 moves the next pixel about 26.1 further on: inside a radius of 48.4,
  // but outside one of 24.2.
  for (int i = 1; i < count; ++i) {
    int change = 0;
    for (int c = 0; c < 3; ++c)
      change += std::abs(guide[3 * i * step + c] - guide[3 * (i - 1) * step + c]);
    coord[i] = coord[i - 1] + std::fma(0.2509804f, static_cast<f32>(change), 1.0f);
  }
  std::vector<f32> means;
  for (const f32 centre : coord) {
    f64 sum = 0;
    int inside = 0;
    for (int k = 0; k < count; ++k) {
      // The box is half-open: a pixel exactly `radius` below the centre counts, one exactly
      // `radius` above does not. With the positive radii used here the centre itself is inside, so
      // `inside` is not zero.
      if (coord[k] < centre - radius || coord[k] >= centre + radius) continue;
      sum += image[k * step];
      ++inside;
    }
    means.push_back(static_cast<f32>(sum / inside));
  }
  // Written back only once the line is done, because every mean has to read unfiltered samples.
  for (int i = 0; i < count; ++i) image[i * step] = means[i];
}

std::vector<f32> PlainFilter(std::vector<f32> image, const u8* guide, int width, int height) {
  for (const f32 radius : {48.379452f, 24.189726f, 12.094863f}) {
    for (int y = 0; y < height; ++y)
      PlainLine(&image[y * width], guide + 3 * y * width, width, 1, radius);
    // The columns take the output of the rows, so swapping the two loops would change the result.
    for (int x = 0; x < width; ++x) PlainLine(&image[x], guide + 3 * x, height, width, radius);
  }
  return image;
}

TEST(DomainTransform, FiltersAnySizeAsDefined) {
  // Contrast 0 gives a flat guide, whose coordinates are simply one apart. The last two sizes have
  // lines of a single pixel in one direction.
  const struct {
    int width, height, contrast;
  } cases[] = {{67, 35, 20}, {110, 5, 0}, {18, 41, 255}, {1, 9, 20}, {9, 1, 20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    test::Random random;
    const auto guide = random.Samples<u8>(3 * c.width * c.height, 0, c.contrast);
    const auto image = random.Samples<f32>(c.width * c.height, 0, 1000);
    const auto filter = [&] {
      std::vector<f32> filtered = image;
      Dtf_Prepare(guide.data(), c.width, c.height);
      Dtf_Apply(filtered.data(), c.width, c.height);
      return filtered;
    };
    EXPECT_THAT(filter(),
                Pointwise(FloatNear(0.02f), PlainFilter(image, guide.data(), c.width, c.height)));
    EXPECT_TRUE(test::SameOnAnyTeam(filter));
  }
}

TEST(DomainTransform, HasTheIntendedRadii) {
  const DomainTransformFilter filter;
  EXPECT_EQ(filter.Ratio(), 0.2509804f);
  EXPECT_EQ(filter.Radius(0), 48.379452f);
  EXPECT_EQ(filter.Radius(2), 12.094863f);
}

TEST(DomainTransform, FiltersChannelsSeparatelyWithOtherSettings) {
  const u8 guide[] = {0, 0, 0, 0, 0, 0, 9, 0, 0, 9, 0, 0};
  DomainTransformFilter filter;
  Dtf_PrepareWith(filter, guide, 4, 1, 0, 1, 1.0f / 255, 2);
  // The guide jumps by 9 between the second and third pixel, which puts the coordinates at 1, 2,
  // 21 and 22.
  EXPECT_NEAR(filter.hCoord[3], 4 + 2 * 9, 1e-4);
  f32 image[] = {1, 10, 3, 30, 5, 50, 9, 90};
  Dtf_ApplyN(image, 4, 1, 2, filter);
  // The jump splits the line into pairs: (1 + 3) / 2 = 2 and (5 + 9) / 2 = 7, and ten times that
  // in the second channel.
  EXPECT_THAT(image, ElementsAre(2, 20, 2, 20, 7, 70, 7, 70));
  EXPECT_EQ(filter.hCoord.size() + filter.vCoord.size(), 0u);
}

TEST(DomainTransformSteps, TakeDifferencesOfTheGuide) {
  const u8 guide[] = {1, 2, 3, 5, 0, 3, 0, 9, 9, 255, 0, 0};
  std::vector<f32> changes(4, -1);
  Dtf_ColourDiffH(guide, changes.data(), 2, 2);
  // Sums of absolute differences, stored at the later pixel: 4 + 2 + 0 = 6 and 255 + 9 + 9 = 273.
  // The first column is not written.
  EXPECT_THAT(changes, ElementsAre(-1, 6, -1, 273));
  Dtf_ColourDiffV(guide, changes.data(), 2, 2);
  EXPECT_THAT(changes, ElementsAre(-1, 6, 14, 253));

  std::vector<i16> signedChanges(12, 99);
  Dtf_DiffH16(guide, signedChanges.data(), 3, 2, 2);
  // Here the guide is read as 3 by 2 pixels of two channels. Differences are signed and stored at
  // the earlier pixel, so the last column keeps its 99.
  EXPECT_THAT(signedChanges, ElementsAre(2, 3, -3, -2, 99, 99, 9, 246, -9, -255, 99, 99));
  Dtf_DiffV16(guide, signedChanges.data(), 3, 2, 2);
  EXPECT_THAT(signedChanges, ElementsAre(-1, 7, 6, 250, 0, -3, 9, 246, -9, -255, 99, 99));

  f32 hCoord[6];
  f32 vCoord[6];
  Dtf_DomainCoords_BuildN(guide, 3, 2, 2, hCoord, vCoord, 2);
  // Each step adds 1 + 2 * change, as in 1 + 1 + 2 * (2 + 3) = 12, and each row starts again at 1.
  EXPECT_THAT(hCoord, ElementsAre(1, 12, 23, 1, 512, 1041));
  // The vertical coordinates lie column after column until the transpose below puts them in row
  // order.
  EXPECT_THAT(vCoord, ElementsAre(1, 18, 1, 514, 1, 8));
  Dtf_Transpose32f(vCoord, 2, 3);
  EXPECT_THAT(vCoord, ElementsAre(1, 1, 1, 18, 514, 8));
}

TEST(DomainTransformSteps, AverageOverPackedAndPlanarBounds) {
  const f32 coord[] = {1, 2, 40, 1, 60, 70};
  const DomainTransformFilter filter;
  std::vector<std::vector<DtfBoxBounds>> bounds;
  ASSERT_EQ(Dtf_BoxBounds_AllIterations(coord, 3, 2, 0, bounds, filter), 3);
  std::vector<std::vector<u16>> ends, starts;
  Dtf_BoxBounds_PlanarAll(coord, 3, 2, 2, ends, starts, filter);
  EXPECT_TRUE(ends.empty());
  Dtf_BoxBounds_PlanarAll(coord, 3, 2, 1, ends, starts, filter);
  // The second radius is about 24.2, so in the first row 1 and 2 share a box and 40 stands alone.
  // Ends are exclusive.
  EXPECT_THAT(starts[1], ElementsAre(0, 0, 2, 0, 1, 1));
  EXPECT_THAT(ends[1], ElementsAre(2, 2, 3, 1, 3, 3));
  EXPECT_THAT(ends[0], ElementsAre(3, 3, 3, 1, 3, 3));

  std::vector<f32> packed = {2, 4, 9, 7, 1, 3};
  std::vector<f32> planar = packed;
  f32 prefix[8];
  Dtf_PrefixSumN(packed.data(), 3, 1, 2, prefix);
  EXPECT_THAT(prefix, ElementsAre(0, 0, 2, 4, 11, 11, 12, 14));
  std::vector<f32> channels = packed;
  Dtf_BoxMeanN(channels.data(), 3, 1, 2, starts[1].data(), ends[1].data());
  // The first two pixels average to (2 + 9) / 2 and (4 + 7) / 2, both 5.5.
  EXPECT_THAT(channels, ElementsAre(5.5, 5.5, 5.5, 5.5, 1, 3));
  Dtf_BoxPass(packed.data(), 3, 2, bounds[1].data(), prefix);
  EXPECT_THAT(packed, ElementsAre(3, 3, 9, 7, 2, 2));
  Dtf_BoxPass_Planar(planar.data(), 3, 2, starts[1].data(), ends[1].data());
  EXPECT_EQ(planar, packed);
}

}  // namespace
}  // namespace rq
