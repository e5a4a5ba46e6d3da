/*
 * Computes matching costs straight from their definition and requires the library's 8-bit, 16-bit,
 * pixel-major and plane-major forms to agree with them. PlainCosts derives the
 * absolute-difference, census and fused costs, and PlaneMajor reorders them where a function
 * stores one disparity after another. The Matcher sets up the shared parameters and workspace that
 * the Sm_ functions work from, so it has to exist, with its parameters set, before they are
 * called. The later tests pin the right view, the bit layouts of census codes, and the behaviour
 * at overflow.
 */
#include "matching/cost_volume.h"
#include "matching/right_view.h"
#include "matching/variants/census_codes.h"
#include "matching/variants/cost_planes.h"
#include "matching/variants/separate_costs.h"
#include "tests/matching/matcher_setup.h"

namespace rq::test {
namespace {

using testing::ElementsAre;

/// The truncated mean of a pixel's box of the configured smoothing radii.
int PlainCentre(const Image& image, const SmParams& params, int channel, int x, int y) {
  const int rx = params.censusSmoothWidth;
  const int ry = params.censusSmoothHeight;
  int sum = 0;
  for (int dy = -ry; dy <= ry; ++dy) {
    for (int dx = -rx; dx <= rx; ++dx) sum += image.At(channel, x + dx, y + dy);
  }
  return sum / ((2 * rx + 1) * (2 * ry + 1));
}

/// For every pixel, how each neighbour in each plane compares with its centre: -1, 0 or 1.
std::vector<std::vector<int>> PlainCensus(const Image& image, const SmParams& params) {
  // Codes are appended channel by channel, so each third of a pixel's list belongs to one channel;
  // PlainCosts relies on that order.
  std::vector<std::vector<int>> codes(Area(image.width, image.height));
  for (size_t pixel = 0; pixel < codes.size(); ++pixel) {
    const int x = pixel % image.width;
    const int y = pixel / image.width;
    for (int channel = 0; channel < 3; ++channel) {
      const int threshold = channel == 0 ? params.censusThresholdY : params.censusThresholdChroma;
      const int centre = PlainCentre(image, params, channel, x, y);
      // Negating before halving truncates towards zero, so 7 rows run from -3 to 3.
      for (int dy = -params.censusHeight / 2; dy <= params.censusHeight / 2; ++dy) {
        for (int dx = -params.censusWidth / 2; dx <= params.censusWidth / 2; ++dx) {
          // The centre position is compared too, since a smoothed centre can differ from the pixel
          // itself. A rise equal to the threshold counts as 0.
          const int rise = image.At(channel, x + dx, y + dy) - centre;
          codes[pixel].push_back((rise > threshold) - (rise < -threshold));
        }
      }
    }
  }
  return codes;
}

// Reference costs in pixel-major order. Entries whose right column lies beyond the right image
// keep the initial values, 255 for the difference and the maximum for the census.
struct PlainCosts {
  PlainCosts(const Matcher& m, const Image& left, const Image& right)
      : ad(m.entries, 255), census(m.entries, m.params.censusMaxCost), fused(m.entries) {
    const int weights[] = {m.params.channelWeight0, m.params.channelWeight1,
                           m.params.channelWeight2};
    const auto leftCodes = PlainCensus(left, m.params);
    const auto rightCodes = PlainCensus(right, m.params);
    m.ForEachPixel([&](int x, int y) {
      for (int column = x; column < std::min(x + m.count, right.width); ++column) {
        const auto& a = leftCodes[m.Pixel(x, y)];
        const auto& b = rightCodes[y * right.width + column];
        int adSum = 0;
        int censusSum = 0;
        for (int c = 0; c < 3; ++c) {
          adSum += weights[c] * std::abs(left.At(c, x, y) - right.At(c, column, y));
          for (size_t i = c * a.size() / 3; i < (c + 1) * a.size() / 3; ++i) {
            // Opposite signs count 2, so a 9 x 7 window reaches at most 63 * 2 = 126 when the
            // weights add up to 256.
            censusSum += weights[c] * std::abs(a[i] - b[i]);
          }
        }
        // Entries run from the largest disparity down to 0: with 16 of them, a match 5 columns to
        // the right is entry 10.
        const size_t entry = m.Entry(x, y, m.count - 1 - (column - x));
        // The division comes once, after the three channels are summed; dividing per channel would
        // lose more to truncation.
        ad[entry] = adSum / 256;
        census[entry] = censusSum / 256;
      }
    });
    for (size_t i = 0; i < m.entries; ++i) {
      // The difference term is truncated by 16 before the census term is added, so the order of
      // the divisions affects the result.
      fused[i] = (m.workspace.adTable[ad[i]] / 16 + m.workspace.censusTable[census[i]]) / 256;
    }
  }

  Bytes ad;
  Bytes census;
  Bytes fused;
};

void ExpectPlainCosts(const Matcher& m) {
  Random random;
  const Image leftImage = NoiseImage(random, m.width, m.height, 8, 5);
  const Image rightImage = NoiseImage(random, m.width + m.extra, m.height, 8, 5);
  const u8* left = leftImage.data();
  const u8* right = rightImage.data();
  const PlainCosts plain(m, leftImage, rightImage);

  Bytes scratch(2 * m.entries);
  EXPECT_EQ(Output<u8>(m.entries, Sm_CostVolume_Build, left, right, scratch.data()), plain.fused);
  // The build leaves the raw difference costs at the start of its scratch memory.
  EXPECT_TRUE(std::equal(plain.ad.begin(), plain.ad.end(), scratch.begin()));
  EXPECT_EQ(Output<u8>(m.entries, Sm_CensusCost_Dispatch, left, right), plain.census);
  EXPECT_EQ(Output<u16>(m.entries, Sm_CostVolume_Build16, left, right, scratch.data()),
            Widened(plain.fused));

  const Bytes adPlanes = PlaneMajor(plain.ad, m.count);
  const Bytes censusPlanes = PlaneMajor(plain.census, m.count);
  const auto buildCensusPlanes = m.extra ? Sm_CensusPlanes_BuildWide : Sm_CensusPlanes_Build;
  EXPECT_EQ(Output<u8>(m.entries, buildCensusPlanes, left, right), censusPlanes);
  EXPECT_EQ(Output<u16>(m.entries, Sm_CostPlanes_Fuse16, adPlanes.data(), censusPlanes.data()),
            Widened(PlaneMajor(plain.fused, m.count)));
  // The smoothing function treats matches in the extra columns as missing, unlike the plain costs,
  // so the two agree only without such columns.
  if (m.extra == 0) {
    EXPECT_EQ(Output<u8>(m.entries, Sm_AdCostPlanes_Smooth, left, right), adPlanes);
  }
}

TEST(Costs, EveryFormEqualsTheDefinition) {
  // The last shape has 128 disparities for a width of 1, so just one entry per pixel has a match
  // and the others hold the initial values.
  for (const Shape shape : {Shape{37, 9, 16, 16}, Shape{64, 2, 64, 96}, Shape{33, 4, 24},
                            Shape{3, 1, 8, 8}, Shape{1, 3, 128}}) {
    SCOPED_TRACE(shape);
    Matcher m(shape);
    ExpectPlainCosts(m);
    m.UseLargeCensus();
    ExpectPlainCosts(m);
    m.params.channelWeight0 = 256;
    m.params.channelWeight1 = m.params.channelWeight2 = 0;
    ExpectPlainCosts(m);
  }
}

TEST(Costs, SerialCensusSmoothsItsCentresAndWeighsEveryPlane) {
  for (const Shape shape : {Shape{23, 9, 16}, Shape{17, 6, 8, 8}, Shape{4, 3, 8, 8}}) {
    SCOPED_TRACE(shape);
    Matcher m(shape);
    // Three different weights, again adding up to 256, expose channels that are swapped or
    // skipped.
    m.params.channelWeight0 = 120;
    m.params.channelWeight1 = 40;
    m.params.channelWeight2 = 96;
    for (const auto& [rx, ry] : {std::pair{2, 1}, std::pair{0, 2}}) {
      m.params.censusSmoothWidth = rx;
      m.params.censusSmoothHeight = ry;
      Random random;
      const Image left = NoiseImage(random, m.width, m.height, 8, 5);
      const Image right = NoiseImage(random, m.width + m.extra, m.height, 8, 5);
      const PlainCosts plain(m, left, right);
      const auto build = m.extra ? Sm_CensusPlanes_BuildWide : Sm_CensusPlanes_Build;
      EXPECT_EQ(Output<u8>(m.entries, build, left.data(), right.data()),
                PlaneMajor(plain.census, m.count));
    }
  }
}

TEST(Costs, ColourOfTheMainImageIsDroppedWhenTheSecondHasNone) {
  const Matcher m({2, 1, 8});
  m.params.channelMode = kColourModeMainOnly;
  // Two pixels in three planes: the first plane is copied and both colour planes become a neutral
  // 128.
  Sm_GuideImage_Copy(Bytes{1, 2, 3, 4, 5, 6}.data());
  EXPECT_THAT(Bytes(m.workspace.guideImage, m.workspace.guideImage + 6),
              ElementsAre(1, 2, 128, 128, 128, 128));
}

TEST(Costs, SmoothedPlanesIgnoreTheExtraColumns) {
  const Matcher m({3, 1, 2, 2});
  m.params.costMeanRadiusX = 1;
  const Bytes black(9);
  const Bytes right = {3, 6, 12, 99, 99, 3, 6, 12, 99, 99, 3, 6, 12, 99, 99};
  // Before smoothing the planes are 6 12 255 and 3 6 12.
  EXPECT_THAT(Output<u8>(m.entries, Sm_AdCostPlanes_Smooth, black.data(), right.data()),
              ElementsAre(10, 91, 93, 5, 7, 8));
}

TEST(Costs, RightViewFilesEachCostUnderItsRightPixel) {
  for (const Shape shape : {Shape{70, 3, 64}, Shape{45, 2, 40}, Shape{9, 2, 24}, Shape{5, 1, 3}}) {
    SCOPED_TRACE(shape);
    const Matcher m(shape);
    const Bytes left = Random().Samples<u8>(m.entries);
    Bytes right(m.entries, 236);
    m.ForEachPixel([&](int x, int y) {
      // Entry k stands for disparity count - 1 - k, so the column moves right as k falls. Right
      // entries that no left pixel reaches stay at 236; right pixel 0 gets only its last entry.
      for (int k = m.count - 1, column = x; k >= 0 && column < m.width; --k, ++column) {
        right[m.Entry(column, y, k)] = left[m.Entry(x, y, k)];
      }
    });
    EXPECT_EQ(Output<u8>(m.entries, Sm_RightView_Build, left.data()), right);
    EXPECT_EQ(Output<u16>(m.entries, Sm_RightView16_Build, Widened(left).data()), Widened(right));

    const Bytes planes = Output<u8>(m.entries, Sm_Volume8_ToPlaneMajor, left.data());
    EXPECT_EQ(Output<u8>(m.entries, Sm_Volume8_ToPixelMajor, planes.data()), left);
    EXPECT_EQ(Output<u16>(m.entries, Sm_CostPlanes_RightView16, Widened(planes).data()),
              Widened(PlaneMajor(right, m.count)));
  }
}

TEST(CensusCodes, FieldsLieWhereTheLayoutsSay) {
  Bytes window(9 * 7, 100);
  const auto at = [&](int dx, int dy) -> u8& { return window[(3 + dy) * 9 + 4 + dx]; };
  at(-4, -3) = at(4, 1) = at(-2, -2) = 103;
  at(3, 3) = at(2, 1) = 97;
  at(1, 0) = 102;
  CensusCode large;
  CensusCode small;
  Sm_Census9x7(&at(0, 0), 9, &at(0, 0), 2, 1, 1, &large);
  Sm_Census5x5(&at(0, 0), 9, &at(0, 0), 2, 1, 1, &small);
  // Five neighbours differ from 100 by 3 and set one bit each. The one that differs by 2 sets
  // none, and the 5 x 5 window contains just two of the five.
  EXPECT_EQ(large, (CensusCode{0x02, 0, 0x08, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x02, 0, 0x04, 0x40}));
  EXPECT_EQ(small, (CensusCode{0x08, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x10, 0, 0, 0}));

  const Matcher m({1, 1, 8});
  // Each differing bit adds 170 in plane 0 and 43 in a chroma plane. The first lane has one bit in
  // plane 0, one in the first chroma pair, and two between 0x02 and 0x08 in the second.
  EXPECT_THAT(Sm_Hamming_Chroma(Sm_Hamming_Plane0(large, {}), small, {}, large, small),
              ElementsAre(170 + 3 * 43, 170 + 43, 0, 0, 0, 0, 170 + 3 * 43, 2 * 170 + 2 * 43));
  // Of 25 neighbours the first is brighter and the 20th darker; chroma also notices the 14th.
  constexpr u64 kFirst = 1 << 24;
  // The nth neighbour in reading order sits in bit 25 - n, and the three words for brighter come
  // before the three for darker.
  EXPECT_THAT(Sm_CensusSerial_Pixel(&at(0, 0), 9, 0),
              ElementsAre(kFirst, kFirst | 1 << 11, kFirst | 1 << 11, 1 << 5, 1 << 5, 1 << 5));
  EXPECT_THAT(Output<u8>(1, Sm_BoxMean9x7, window.data(), 9, 1, 1, 9), ElementsAre(100));
}

TEST(CensusCodes, BoxMeansAlwaysDivideBySixtyThree) {
  Random random;
  const Bytes padded = random.Samples<u8>(15 * 10);
  for (const int windowWidth : {9, 5, 1}) {
    SCOPED_TRACE(windowWidth);
    // The number of window positions that fit in a row of 15 samples: 7 for a window 9 wide.
    const int width = 16 - windowWidth;
    Bytes means(Area(width, 4));
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < width; ++x) {
        int sum = 0;
        for (int v = y; v < y + 7; ++v) {
          for (int u = x; u < x + windowWidth; ++u) sum += padded[v * 15 + u];
        }
        // The divisor stays 63 for narrower windows: a flat 90 under a window 5 wide gives 35 * 90
        // / 63 = 50.
        means[y * width + x] = sum / 63;
      }
    }
    EXPECT_EQ(Output<u8>(means.size(), Sm_BoxMean9x7, padded.data(), 15, width, 4, windowWidth),
              means);
  }
}

TEST(CostPlanes, SumsStopAtOverflow) {
  const Matcher m({2, 1, 3});
  const Words planes = {1, 40000, 2, 25535, 3, 1};
  Words sums(2);
  EXPECT_EQ(Sm_CostPlanes_SumFirst(sums.data(), planes.data(), 2), kPipeOk);
  EXPECT_THAT(sums, ElementsAre(3, 65535));
  // The second pixel's sum goes from 65535 to 65536 with the third plane, one more than 16 bits
  // hold. With no planes, the sums are zero.
  EXPECT_EQ(Sm_CostPlanes_SumFirst(sums.data(), planes.data(), 3), kSmErrCostOverflow);
  EXPECT_EQ(Sm_CostPlanes_SumFirst(sums.data(), planes.data(), 0), kPipeOk);
  EXPECT_THAT(sums, ElementsAre(0, 0));
}

TEST(CostPlanes, LeastCostIsTakenAsSigned) {
  const Matcher m({2, 1, 3});
  EXPECT_EQ(Sm_CostPlanes_Min(Words{9, 0, 5, 0, 7, 0}.data()), 5);
  // Read as signed, 40000 is -25536 and so the least. The zeros belong to the second pixel, which
  // is not looked at.
  EXPECT_EQ(Sm_CostPlanes_Min(Words{9, 0, 40000, 0, 7, 0}.data()), 40000);
  EXPECT_EQ(Sm_CostPlanes_Min(Words{65535, 0, 32768, 0, 32767, 0}.data()), 32768);
}

}  // namespace
}  // namespace rq::test
