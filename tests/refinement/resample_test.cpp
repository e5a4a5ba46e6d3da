/*
 * Checks the doubling, fitting and halving of maps and the mask of disparity edges, mostly on maps
 * small enough to work out by hand. Doubling is compared on random maps instead, where each
 * expected inner pixel comes from the library's own sampler for a single position. Holes and
 * borders get cases of their own, since they are not blended as inner pixels are.
 */
#include "refinement/output/resample.h"

#include <gmock/gmock.h>

#include <vector>

#include "base/disparity.h"
#include "matching/params.h"
#include "refinement/variants/edge_mask.h"
#include "refinement/variants/map_sampling.h"
#include "tests/support/random.h"

namespace rq {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

constexpr u16 kNone = kDispNone;

/// Doubles a random map with `upsample`, and compares with `sample` at each pixel's position.
template <typename T, typename Upsample, typename Sample>
void ExpectBilinearDoubling(T invalid, const Upsample& upsample, const Sample& sample) {
  // Doubled, a 1 x 4 or 4 x 1 map has nothing but border pixels, so it tests only the copying; 2 x
  // 2 is the smallest size with sampled pixels.
  for (const auto& [w, h] : {std::pair{1, 4}, {4, 1}, {2, 2}, {37, 5}, {70, 3}}) {
    std::vector<T> map = test::Random().Samples<T>(w * h);
    for (size_t i = 5; i < map.size(); i += 11) map[i] = invalid;
    std::vector<T> expected;
    for (int y = 0; y < 2 * h; ++y) {
      for (int x = 0; x < 2 * w; ++x) {
        const bool border = x == 0 || y == 0 || x == 2 * w - 1 || y == 2 * h - 1;
        expected.push_back(border ? map[y / 2 * w + x / 2]
                                  : sample(map.data(), w, invalid, Ref_UpsampleCoord(x),
                                           Ref_ConfUpsampleCoord(y)));
      }
    }
    std::vector<T> doubled(expected.size());
    upsample(doubled.data(), map.data(), w, h, invalid);
    EXPECT_EQ(doubled, expected) << w << " x " << h;
  }
}

TEST(Upsample, SamplesBilinearlyAwayFromHolesAndBorders) {
  ExpectBilinearDoubling<u16>(kNone, Ref_Upsample2x16uSerial, Ref_ConfSampleBilinear16u);
  ExpectBilinearDoubling<u8>(7, Ref_Upsample2x8u, Ref_SampleBilinear8u);
}

TEST(Upsample, FitsAMapToEitherSize) {
  const u16 map[] = {0, 16, 33, kNone, 100, 50};
  u16 out[24];
  // Each value fills a 2 x 2 block unblended, so the hole stays exactly one block large.
  Ref_Map16_Fit2x(out, 4, 6, map, 2, 3);
  EXPECT_THAT(out, ElementsAreArray<u16>({0,   0,   16,    16,     //
                                          0,   0,   16,    16,     //
                                          33,  33,  kNone, kNone,  //
                                          33,  33,  kNone, kNone,  //
                                          100, 100, 50,    50,     //
                                          100, 100, 50,    50}));
  u16 same[6];
  Ref_Map16_Fit2x(same, 2, 3, map, 2, 3);
  EXPECT_THAT(same, ElementsAreArray(map));
}

TEST(Decimate, AveragesInsideAndSamplesTheBorder) {
  constexpr int kWidth = 11;
  std::vector<u16> map;
  for (int i = 0; i < kWidth * 7; ++i) map.push_back(i / kWidth * 100 + i % kWidth);
  map[2 * kWidth + 2] = 65535;
  map[2 * kWidth + 4] = kNone;
  map[3 * kWidth + 7] = kNone;
  u16 halved[15];
  Ref_Decimate2x16u(halved, map.data(), kWidth, 7);
  // Inside, four pixels are averaged and rounded down: (65535 + 203 + 302 + 303) / 4 = 16585, a
  // sum that needs more than 16 bits. Where the four include a hole, the lower right one is taken:
  // 305, or the hole itself. The last column and row come from the map's last ones, hence 10 and
  // not 8, 600 and not 400, though the corner's 410 is from row 4.
  EXPECT_THAT(halved, ElementsAre(0, 2, 4, 6, 10,               //
                                  200, 16585, 305, kNone, 210,  //
                                  600, 602, 604, 606, 410));
}

TEST(DisparityEdgeMask, AsksMoreOfNearerEdges) {
  SmParams& params = *Sm_Params_Get();
  params.dispDirection = 0;
  params.dispMin = -31;
  params.dispMax = 0;
  const struct {
    int centre, step;
    u8 edge;
  } cases[] = {{5, 2, 1}, {5, 1, 0}, {6, 3, 0}, {10, 4, 1}, {11, 5, 0}, {11, 6, 1}};
  for (const auto& c : cases) {
    for (const bool vertical : {false, true}) {
      std::vector<u16> map(9, 31 - c.centre);
      // Lowers the top row or the left column, so that the step lies above or beside the centre
      // pixel.
      for (int i = 0; i < 3; ++i) map[vertical ? i : 3 * i] -= c.step;
      // The 9s show that the border's zeros are written and not just left over.
      std::vector<u8> mask(9, 9);
      Ref_DisparityEdgeMask8u(mask.data(), map.data(), 3, 3, 2);
      EXPECT_THAT(mask, ElementsAre(0, 0, 0, 0, c.edge, 0, 0, 0, 0)) << &c - cases;
    }
  }
}

}  // namespace
}  // namespace rq
