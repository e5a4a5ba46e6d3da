/*
 * Pins small filters on disparity maps with windows whose results can be worked out by hand. Most
 * cases are a single 3 by 3 window in which only the centre may change. kNone marks a hole, and
 * much of what is tested is how holes and zeros enter or leave the count.
 */
#include "refinement/variants/map_filters.h"

#include <gmock/gmock.h>

#include "tests/refinement/working_maps.h"

namespace rq::test {
namespace {

using testing::ElementsAre;

TEST(MapFilter, EachModeGivesItsCentre) {
  struct Case {
    u8 mode;
    Map window;
    u16 centre;
  };
  constexpr u16 x = kNone;
  const WorkingMaps maps(3, 3);
  for (const Case& c : {
           Case{kMapFilterCopy, {1, 2, 3, 4, 9, 5, 6, 7, 8}, 9},
           Case{kMapFilterMedian, {1, 2, 3, 4, 5, x, x, x, x}, 5},
           Case{2, {1, 2, 3, 4, 9, 5, 6, 7, 8}, 5},
           Case{2, {1, 2, 3, 4, 5, 6, 7, x, x}, 4},
           Case{2, {1, 2, 3, 4, 5, x, x, x, x}, x},  // the network leaves a hole at this place
           Case{2, {1, 2, 3, x, x, x, x, x, x}, 2},
           Case{2, {1, 2, x, x, x, x, x, x, x}, x},
       }) {
    maps.params.mapFilterMode = c.mode;
    Map map = c.window;
    Map expected = c.window;
    expected[4] = c.centre;
    // Input and output are the same array, so the filter has to cope with working in place.
    Ref_MapFilter_Apply(map.data(), map.data());
    EXPECT_EQ(map, expected);
  }
}

TEST(SpikeReplace, NeedsSixFarNeighbours) {
  const WorkingMaps maps(3, 3);
  const std::pair<Map, u16> cases[] = {
      {{60, 60, 60, 60, 20, 60, 60, 60, 68}, 61},
      {{60, 60, 36, 60, 20, 60, 60, 60, 60}, 60},
      {{60, 0, 60, 60, 20, 60, 60, 60, 60}, 60},
      {{60, 60, 24, 60, 20, 60, 36, 60, 60}, 66},  // only the first near diagonal is taken off
      {{0, 60, 0, 60, 20, 60, 0, 60, 60}, 20},
      {{60, 60, 60, 60, 160, 60, 60, 60, 60}, 60},
      {{60, 60, 60, 60, 161, 60, 60, 60, 60}, 161},
  };
  for (auto [map, centre] : cases) {
    Ref_SpikeReplace3x3(map.data());
    EXPECT_EQ(map[4], centre);
  }
}

TEST(ScaleClamp, StopsAtNoValue) {
  const WorkingMaps maps(3, 1);
  Map map = {340, 342, 30000};
  Ref_Map_ScaleClamp(map.data(), map.data(), 3);
  // 342 * 3 = 1026 is past the last valid code, and 90000 would not even fit into 16 bits.
  EXPECT_THAT(map, ElementsAre(1020, kNone, kNone));
}

TEST(GuidedMean, WeighsByDistanceAndColour) {
  // Only two pixels have a whole window, and the second is a hole.
  const WorkingMaps maps(18, 17);
  const int centre = maps.At(8, 8);
  Bytes guide = maps.FlatGuide();
  Map map(maps.size, kNone);
  map[centre] = 100;
  map[maps.At(0, 8)] = 600;  // a quarter of the weight for its distance
  map[maps.At(7, 8)] = 300;  // half for its chroma
  guide[maps.size + maps.At(7, 8)] += 2;
  map[maps.At(8, 9)] = 1000;  // none for its luma
  guide[maps.At(8, 9)] = 255;

  // The 7 shows which pixels are left unwritten, the hole among them.
  Map out(maps.size, 7);
  Map expected = out;
  Ref_GuidedMeanYcc(out.data(), map.data(), guide.data(), maps.width, maps.height, 4);
  // The weights are 4, 1 and 2, and the division rounds down: 1600 / 7 = 228.
  expected[centre] = (4 * 100 + 600 + 2 * 300) / 7;
  EXPECT_EQ(out, expected);
  Ref_GuidedMeanLuma(out.data(), map.data(), guide.data(), maps.width, maps.height, 4);
  // The luma version does not see the chroma change, so 300 gets the full weight of 4: 2200 / 9 =
  // 244.
  expected[centre] = (4 * 100 + 600 + 4 * 300) / 9;
  EXPECT_EQ(out, expected);
}

}  // namespace
}  // namespace rq::test
