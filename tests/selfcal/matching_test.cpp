#include <gmock/gmock.h>

#include <cmath>

#include "image/resize.h"
#include "selfcal/features/front_end.h"
#include "selfcal/features/patch_search.h"
#include "selfcal/pairs.h"
#include "selfcal/variants/utilities.h"
#include "tests/selfcal/test_image.h"

namespace rq {
namespace {

using test::GreyImage;

struct Range {
  int win, xMinus, xPlus, yMinus, yPlus;
};

constexpr Range kLevels[] = {{8, 20, 8, 7, 7}, {16, 8, 8, 8, 8}, {24, 4, 4, 4, 4}};

FeaturePoint16 PlainSearch(const GreyImage& area, const GreyImage& patch, const Range& range) {
  const i64 n = range.win * range.win;
  const auto statistics = [&](const GreyImage& image, int left, int top) {
    i64 sum = 0;
    i64 squares = 0;
    for (int i = 0; i < n; ++i) {
      const int value = image.At(left + i % range.win, top + i / range.win);
      sum += value;
      squares += value * value;
    }
    const auto scaled = static_cast<f32>(n * squares - sum * sum);
    const auto scale = static_cast<f32>(n * n);
    return std::pair((sum * (32768 / n) + 16384) >> 15,
                     std::sqrt(left + top == 0 ? scaled / scale : scaled * (1 / scale)));
  };
  const auto [patchMean, patchDeviation] = statistics(patch, 0, 0);
  i64 bestCost = i64{1} << 31;
  FeaturePoint16 best;
  for (int y = 0; y <= range.yMinus + range.yPlus; ++y) {
    for (int x = 0; x <= range.xMinus + range.xPlus; ++x) {
      const auto [mean, deviation] = statistics(area, x, y);
      const int gain = deviation == 0 ? 2048 : SaturateCast<u16>(patchDeviation * 2048 / deviation);
      i64 cost = 0;
      for (int i = 0; i < n; ++i) {
        const i64 adjusted = (area.At(x + i % range.win, y + i / range.win) - mean) * gain / 2048;
        cost += std::abs(patch.At(i % range.win, i / range.win) - patchMean - adjusted);
      }
      if (cost < bestCost) best = Point16(x - range.xMinus, y - range.yMinus);
      bestCost = std::min(bestCost, cost);
    }
  }
  return best;
}

FeaturePoint16 Search(const u8* area, int areaStride, const u8* patch, int patchStride,
                      const Range& r) {
  FeaturePoint16 found;
  Feat_PatchSearch(area, patch, patchStride, areaStride, r.win, r.xMinus, r.xPlus, r.yMinus,
                   r.yPlus, r.xMinus + r.xPlus + r.win, &found);
  return found;
}

TEST(PatchSearch, FollowsTheDefinition) {
  // Low contrast makes for ties and rounding; a nearly flat area takes the gain to its limit.
  const struct {
    int areaLow, areaHigh, patchLow, patchHigh;
  } contrasts[] = {{0, 255, 0, 255}, {0, 255, 7, 10},  {250, 251, 0, 255},
                   {0, 1, 0, 1},     {90, 90, 0, 255}, {0, 255, 200, 200}};
  u32 seed = 0;
  for (const Range& r :
       {kLevels[0], kLevels[1], kLevels[2], {11, 0, 3, 5, 1}, {3, 2, 2, 2, 2}, {8, 1, 0, 70, 60}}) {
    for (int repeat = 0; repeat < 4; ++repeat) {
      for (const auto& c : contrasts) {
        const GreyImage area = test::Noise(r.xMinus + r.xPlus + r.win, r.yMinus + r.yPlus + r.win,
                                           c.areaLow, c.areaHigh, ++seed);
        const GreyImage patch = test::Noise(r.win, r.win, c.patchLow, c.patchHigh, ++seed);
        ASSERT_EQ(Search(area.data(), area.width, patch.data(), r.win, r),
                  PlainSearch(area, patch, r))
            << "window " << r.win << ", seed " << seed;
      }
    }
  }
  EXPECT_EQ(Search(nullptr, 0, nullptr, 0, {0, 3, 1, 2, 1}), Point16(-3, -2));
}

struct Matches {
  Matches(const GreyImage& templates, const GreyImage& searched, u8 swap = 0,
          int boundWidth = 9999) {
    i64 threshold = 0;
    u16 count = 0;
    Feat_MatchPairs(searched.data(), templates.data(), searched.width, searched.height, &threshold,
                    swap, &count, corners.data(), found.data(),
                    std::min(boundWidth, searched.width), searched.height);
    corners.resize(count);
    found.resize(count);
  }

  f64 ShareDisplacedBy(int dx, int dy) const {
    f64 right = 0;
    for (size_t k = 0; k < corners.size(); ++k) {
      right += found[k] == Point16(corners[k].x + dx, corners[k].y + dy);
    }
    return right / corners.size();
  }

  std::vector<FeaturePoint16> corners = std::vector<FeaturePoint16>(kMaxGridCorners);
  std::vector<FeaturePoint16> found = corners;
};

TEST(FrontEnd, FindsAShiftThroughAnyNumberOfLevels) {
  const struct {
    int width, height, dx, dy, detectionScale;
  } cases[] = {{160, 120, -13, 3, 1},  {161, 120, -27, -5, 1},   {150, 333, 9, 11, 1},
               {1001, 127, -90, 2, 1}, {1290, 200, -150, -3, 2}, {2570, 330, -290, 5, 4}};
  for (const auto& c : cases) {
    GreyImage dimmed = test::Texture(c.width, c.height, -c.dx, -c.dy);
    for (u8& pixel : dimmed.pixels) pixel = 20 + pixel * 2 / 3;
    const Matches matches(test::Texture(c.width, c.height), dimmed);
    EXPECT_GT(matches.corners.size(), 100U) << c.width;
    EXPECT_GT(matches.ShareDisplacedBy(c.dx, c.dy), 0.7) << c.width;
    for (const FeaturePoint16 corner : matches.corners) {
      ASSERT_EQ(corner.x % c.detectionScale, c.detectionScale / 2);
    }
  }
}

TEST(FrontEnd, SwapsItsRangesAndKeepsToItsBounds) {
  const GreyImage image = test::Texture(160, 60);
  const GreyImage moved = test::Texture(160, 60, -15, 0);
  EXPECT_EQ(Matches(image, moved).ShareDisplacedBy(15, 0), 0);
  const Matches swapped(image, moved, 1, 100);
  EXPECT_GT(swapped.ShareDisplacedBy(15, 0), 0.9);
  EXPECT_THAT(swapped.found, testing::Each(testing::Field(&FeaturePoint16::x, testing::Lt(100))));
}

TEST(FrontEnd, EqualsASearchInPaddedLevels) {
  // Unrelated images send the searches over every edge; neither size halves evenly.
  constexpr int kW = 323;
  constexpr int kH = 67;
  constexpr int kPad = 160;
  const GreyImage templates = test::Texture(kW, kH);
  const GreyImage searched = test::Texture(kW, kH, 500, 500);
  const auto padded = [](const GreyImage& image, int shift) {
    GreyImage level(kW >> shift, kH >> shift);
    Img_Resize8u(level.pixels.data(), image.data(), kW, kH, level.width, level.height);
    GreyImage result(level.width + 2 * kPad, level.height + 2 * kPad, 99);
    Feat_ZeroPad8u(level.data(), level.width, level.height, kPad, result.pixels.data());
    return result;
  };
  std::vector<FeaturePoint16> corners(kMaxGridCorners);
  u16 count = 0;
  Feat_GridDetect(corners.data(), &count, templates.data(), kW, kH, 20, 20, 20, 20, 5);

  std::vector<FeaturePoint16> moves(count);
  for (int shift = 2; shift >= 0; --shift) {
    const Range& r = kLevels[2 - shift];
    const GreyImage from = padded(templates, shift);
    const GreyImage to = padded(searched, shift);
    for (int k = 0; k < count; ++k) {
      const int x = corners[k].x * (kW >> shift) / kW + kPad - r.win / 2;
      const int y = corners[k].y * (kH >> shift) / kH + kPad - r.win / 2;
      const int dx = moves[k].x * (kW >> shift) / (kW >> (shift + 1));
      const int dy = moves[k].y * (kH >> shift) / (kH >> (shift + 1));
      const FeaturePoint16 local = Search(&to.At(x + dx - r.xMinus, y + dy - r.yMinus), to.width,
                                          &from.At(x, y), from.width, r);
      moves[k] = Point16(dx + local.x, dy + local.y);
    }
  }
  std::vector<f64> expected;
  for (int k = 0; k < count; ++k) {
    const FeaturePoint16 match = Point16(corners[k].x + moves[k].x, corners[k].y + moves[k].y);
    if (match.x < 0 || match.x >= kW || match.y < 0 || match.y >= kH) continue;
    for (const f64 value : {corners[k].x, corners[k].y, match.x, match.y})
      expected.push_back(value);
  }
  ASSERT_THAT(expected.size() / 4, testing::AllOf(testing::Gt(50U), testing::Lt(count)));

  std::vector<f64> quadruples(4 * kMaxGridCorners);
  u32 pairs = 0;
  Feat_MatchPairsF64(templates.data(), searched.data(), kW, kH, &pairs, quadruples.data());
  quadruples.resize(4 * pairs);
  EXPECT_EQ(quadruples, expected);
}

TEST(FrontEnd, ReadsNoTemplateOutsideItsLevel) {
  // Row 32 is inside the margin, but of 103 rows it falls on row 3 of the coarsest 12.
  const GreyImage image = test::Texture(1280, 103);
  const Matches matches(image, image);
  EXPECT_THAT(matches.corners, testing::Contains(testing::Field(&FeaturePoint16::y, 32)));
  EXPECT_EQ(matches.ShareDisplacedBy(0, 0), 1);
}

}  // namespace
}  // namespace rq
