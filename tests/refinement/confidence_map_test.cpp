/*
 * Tests how the confidence map is built, first its steps and then the whole. Holes are filled from
 * their neighbours, and a level from 0 to 7 is added above the disparity bits according to how
 * well two maps agree. The last test runs the full build with a warp of its own and checks single
 * pixels of the doubled map.
 */
#include "refinement/output/confidence_map.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <vector>

#include "base/disparity.h"
#include "refinement/output/neighbour_fill.h"
#include "refinement/variants/map_sampling.h"

namespace rq {
namespace {

constexpr u16 kNone = kDispNone;

TEST(HoleFill3x3, FillsForwardsThenBackwards) {
  // In the first case the hole beside 31 ends as (10 + 31) / 2, cut to 20, while the one beside 10
  // stays at 10. A map without a single value is left as it is, and 65535 counts as a value, not
  // as a hole.
  const struct {
    u16 width;
    std::vector<u16> map, filled;
  } cases[] = {
      {4, {10, kNone, kNone, 31}, {10, 10, 20, 31}},
      {5, {kNone, kNone, kNone, 8, 20}, {8, 8, 8, 8, 20}},
      {3, {kNone, kNone, 10, kNone, kNone, 21}, {15, 15, 10, 15, 15, 21}},
      {2, {kNone, kNone, kNone, kNone}, {kNone, kNone, kNone, kNone}},
      {2, {65535, 65535, 65534, kNone}, {65535, 65535, 65534, 65534}},
  };
  for (const auto& c : cases) {
    std::vector<u16> map = c.map;
    Ref_HoleFill3x3(map.data(), c.width, map.size() / c.width);
    EXPECT_EQ(map, c.filled);
  }
}

TEST(ConfidenceLevel, RisesWithTheAgreementOfTheMaps) {
  const struct {
    u16 smoothed, preRefine;
    int level;
  } cases[] = {{0, 0, 7},    {0, 9, 0}, {100, 100, 7}, {95, 100, 5}, {100, 90, 4}, {85, 100, 4},
               {80, 100, 3}, {3, 4, 2}, {71, 100, 1},  {70, 100, 0}, {69, 100, 0}, {99, 100, 6}};
  for (const auto& c : cases) {
    constexpr u32 kWidth = 11;  // whole vectors and a rest
    const std::vector<u16> smoothed(kWidth, c.smoothed), preRefine(kWidth, c.preRefine);
    std::vector<u16> map(kWidth, 123);
    // `map` is both input and output. Its 123 stays in the low 13 bits, and the level is added in
    // steps of 8192 above it.
    Ref_ConfidenceLevel_Run(map.data(), smoothed.data(), map.data(), preRefine.data(), kWidth, 1,
                            0.7f);
    EXPECT_THAT(map, testing::Each(123 + 8192 * c.level)) << c.smoothed << " and " << c.preRefine;
  }
}

TEST(ConfidenceMap, ComparesTheFirstMapWithTheSmoothedLastAfterTheWarp) {
  // A dark left and a bright right half. Refinement has left a spike on the left, which smoothing
  // removes, and has moved the right from 400 to 330.
  constexpr int kWidth = 40;
  constexpr int kHeight = 20;
  std::vector<u8> planes(3 * kWidth * kHeight, 128);
  std::vector<u16> preRefine, refined;
  for (int i = 0; i < kWidth * kHeight; ++i) {
    const bool left = i % kWidth < kWidth / 2;
    planes[i] = left ? 0 : 255;
    preRefine.push_back(left ? 200 : 400);
    refined.push_back(left ? 200 : 330);
  }
  refined[10 * kWidth + 10] = 360;
  std::vector<u8> rgb(planes.size());
  Ref_GuideToRgb(rgb.data(), planes.data(), kWidth, kHeight);

  std::vector<ConfidenceDisparity16> out(4 * refined.size());
  // Reversing the whole doubled map turns it by half a circle, so the bright right half ends up on
  // the left. The masked top row then has to be filled from what lies below.
  const auto turnAndMaskTopRow = [&](u16* dst, const u16* src) {
    std::reverse_copy(src, src + out.size(), dst);
    std::fill_n(dst, 2 * kWidth, kNone);
  };
  Ref_ConfidenceMap_Build(out.data(), preRefine.data(), refined.data(), rgb.data(), kWidth, kHeight,
                          turnAndMaskTopRow);

  // The spike at (10, 10) is doubled to (20, 20) and turned to (59, 19). It reads 290 there
  // because interpolation gives it 9/16 of 360 and 7/16 of 200. The level is still 7, since the
  // smoothed map holds 200 like the first one.
  const auto at = [&](int x, int y) { return out[y * 2 * kWidth + x]; };
  EXPECT_EQ(at(5, 0), 330 + 8192 * 3);
  EXPECT_EQ(at(37, 30), 330 + 8192 * 3) << "smoothing stops at the guide's edge";
  EXPECT_EQ(at(42, 30), 200 + 8192 * 7);
  EXPECT_EQ(at(59, 19), 290 + 8192 * 7) << "the spike is kept, but not compared";
}

}  // namespace
}  // namespace rq
