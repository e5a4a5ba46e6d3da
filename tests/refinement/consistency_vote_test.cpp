/*
 * Tests the steps that throw out doubtful disparities: the left-right check, the outlier and
 * support votes over regions, the removal of rare values and the speckle filters. WorkingMaps
 * supplies the parameters and working planes that these functions use besides their arguments, so
 * one has to be alive around the calls. Rejected pixels become kNone, and most cases sit right at
 * a threshold, with one value that just stays and one that just goes.
 */
#include "refinement/postprocess/consistency_vote.h"

#include <gmock/gmock.h>

#include "refinement/postprocess/rare_values.h"
#include "refinement/postprocess/speckles.h"
#include "refinement/variants/record_chain.h"
#include "tests/refinement/working_maps.h"

namespace rq::test {
namespace {

using testing::Each;
using testing::ElementsAre;

TEST(ConsistencyVote, RejectsSharedAndInconsistentMatches) {
  // Index 7 is disparity 0. Pixels 1 and 2 claim one column, as do 5 and 6; the right map
  // contradicts pixel 9.
  WorkingMaps maps(12, 1);
  // Index k is disparity 7 - k, so pixel 1 with disparity 1 and pixel 2 with disparity 0 meet in
  // one column. Both have confidence 4 and both are rejected. Of pixels 5 and 6 the first wins
  // with 5 against 4.
  const Map indexes = {7, 6, 7, 7, 7, 6, 7, 7, 7, 7, 7, 7};
  const Bytes confidence = {0, 4, 4, 0, 0, 5, 4, 0, 0, 7, 0, 0};
  const Map right = {112, 112, 112, 112, 112, 112, 112, 112, 112, 48, 112, 112};
  Map left(maps.size);
  std::transform(indexes.begin(), indexes.end(), left.begin(), [](u16 k) { return 16 * k; });
  std::copy(indexes.begin(), indexes.end(), maps.work.sgmWtaLeft);
  std::copy(confidence.begin(), confidence.end(), maps.work.matchConfidence);
  // The planes start at 9, so the zeros expected below show that the vote writes them.
  std::fill_n(maps.work.maskPlanes, 3 * maps.size, 9);

  Map out(maps.size);
  Ref_RecordConsistencyVote(out.data(), left.data(), right.data(),
                            maps.RecordsOf(maps.FlatGuide()).data());
  constexpr u16 x = kNone;
  // Accepted pixels hold 16 * (7 - index) here, so index 6 gives 16, while `out` keeps the codes
  // of `left`, such as 96. Pixel 9 passes the first stage in labelsA and falls in the second, as
  // the right map says 48 against its 112.
  const Map checked = {0, x, x, 0, 0, 16, x, 0, 0, x, 0, 0};
  EXPECT_THAT(maps.Read(maps.work.maskPlane0), ElementsAre(0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0));
  EXPECT_THAT(maps.Read(maps.work.maskPlane1), ElementsAre(0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0));
  EXPECT_THAT(maps.Read(maps.work.maskPlane2), Each(0));
  EXPECT_THAT(maps.Read(maps.work.labelsA), ElementsAre(0, x, x, 0, 0, 16, x, 0, 0, 0, 0, 0));
  EXPECT_EQ(maps.Read(maps.work.labelsB), checked);
  EXPECT_EQ(maps.Read(maps.work.dispWork), checked);
  EXPECT_THAT(out, ElementsAre(112, x, x, 112, 112, 96, x, 112, 112, x, 112, 112));
}

/// Every pixel's region is the whole map of 1000 pixels.
class OneRegion : public testing::Test, protected WorkingMaps {
 protected:
  OneRegion() : WorkingMaps(40, 25) {}

  const Records records = RecordsOf(FlatGuide());
  Map map = Map(size, kNone);
};

TEST_F(OneRegion, OutliersAreFarFromTheMean) {
  struct Case {
    u16 supportScale, deviationMin, allowed;
  };
  for (const Case c : {Case{1000, 16, 16}, Case{500, 4, 8}, Case{100, 4, 4}, Case{9000, 4, 16}}) {
    params.outlierSupportScale = c.supportScale;
    params.outlierDeviationMin = c.deviationMin;
    // The four values always average 100, so the first two lie exactly at the allowed distance and
    // the other two one code beyond it. The distance follows the support scale between
    // deviationMin and 16: a scale of 500 allows 8, and 9000 no more than 16.
    map[0] = 100 - c.allowed;
    map[1] = 100 + c.allowed;
    map[2] = 99 - c.allowed;
    map[3] = 101 + c.allowed;
    Ref_RecordOutlierVote(map.data(), map.data(), records.data());
    EXPECT_THAT(Map(&map[0], &map[4]), ElementsAre(100 - c.allowed, 100 + c.allowed, kNone, kNone));
  }
}

TEST_F(OneRegion, ValuesNeedSupport) {
  // True if `count` is the smallest number of holders with which `value` survives. The region of a
  // pixel is the whole map, so the first threshold of 50 is 5 percent of 1000 pixels.
  const auto needs = [&](u16 value, int count, RangeEnd rangeEnd = RangeEnd::kLikeAnyValue) {
    RegionTallies regions(RecordArms{records.data()});
    const auto survives = [&](int holders) {
      map.assign(holders, value);
      map.resize(size, kNone);
      VoteOutUnsupported(map.data(), map.data(), regions, rangeEnd);
      return map[0] == value;
    };
    return survives(count) && !survives(count - 1);
  };
  EXPECT_TRUE(needs(111, 50, RangeEnd::kNeedsMoreSupport));
  EXPECT_TRUE(needs(112, 500, RangeEnd::kNeedsMoreSupport));
  EXPECT_TRUE(needs(112, 50));

  params.supportPercentMax = 20;
  params.supportValueLimit = 60;
  EXPECT_TRUE(needs(61, 100));
  params.supportCountRef = 1999;
  EXPECT_TRUE(needs(60, 100));
  EXPECT_TRUE(needs(61, 400));
}

TEST(RareValues, AreJudgedByTheirWindow) {
  // A window needs 50 of the 10000 pixels. It reaches 96 codes from the lowest value, down to 24
  // from the highest.
  struct Group {
    u16 value;
    int count;
    bool stays;
  };
  // How far a window reaches depends on the value being judged, so two values need not see each
  // other. In the third case 100 reaches 196 and stays with 25 + 25 = 50 pixels, but 196 has a
  // shorter reach, finds just its own 25 and goes.
  const std::vector<std::vector<Group>> cases = {
      {{100, 900, true}, {500, 49, false}, {700, 50, true}, {900, 49, false}},
      {{100, 49, false}, {500, 900, true}, {877, 25, true}, {900, 25, true}},
      {{100, 25, true}, {196, 25, false}, {876, 25, true}, {900, 25, false}},
      {{100, 25, false}, {197, 25, false}, {900, 900, true}},
      {{10, 25, true}, {192, 25, false}, {900, 900, true}},  // the window is shifted off 0
      {{10, 25, false}, {193, 25, false}, {900, 900, true}},
      {{0, 1, true}, {1, 1, true}},
      {{300, 1, true}},
      {{100, 900, true}, {500, 1, false}, {1500, 1, true}, {65535, 1, true}},
  };
  const WorkingMaps maps(100, 100);
  for (size_t i = 0; i < cases.size(); ++i) {
    Map map, expected;
    for (const Group& group : cases[i]) {
      map.insert(map.end(), group.count, group.value);
      expected.insert(expected.end(), group.count, group.stays ? group.value : kNone);
    }
    map.resize(maps.size, kNone);
    expected.resize(maps.size, kNone);
    Ref_RareValues_Remove(map.data());
    EXPECT_TRUE(map == expected) << "case " << i;
  }
}

TEST(Speckles, DependOnAllEightNeighbours) {
  struct Case {
    void (*filter)(u16*, const u16*);
    Map window;
    u16 centre;
  };
  const WorkingMaps maps(3, 3);
  // A pixel is isolated if its neighbours are at least 17 codes away, so a single 116 beside 100
  // saves it. A spike takes the mean of its neighbours, (7 * 320 + 209) / 8 = 306. With 208 in the
  // same place, only 48 codes from the centre, it is kept.
  for (const Case& c : {
           Case{RemoveIsolatedPixels, {83, 117, 83, 117, 100, 83, 117, 83, 117}, kNone},
           Case{RemoveIsolatedPixels, {83, 117, 83, 117, 100, 83, 117, 83, 116}, 100},
           Case{RemoveIsolatedPixels, {0, kNone, 0, 0, 1008, 0, 0, 0, 0}, kNone},
           Case{SmoothSpikes, {320, 327, 320, 320, 160, 320, 320, 320, 320}, 320},
           Case{SmoothSpikes, {320, kNone, 320, 320, 160, 320, 320, 320, 320}, 160},
           Case{SmoothSpikes, {320, 320, 320, 320, kNone, 320, 320, 320, 320}, kNone},
           Case{SmoothSpikes, {320, 208, 320, 320, 160, 320, 320, 320, 320}, 160},
           Case{SmoothSpikes, {320, 209, 320, 320, 160, 320, 320, 320, 320}, 306},
           Case{SmoothSpikes, {320, 320, 320, 320, 160, 320, 320, 320, 209}, 160},
       }) {
    Map expected = c.window;
    expected[4] = c.centre;
    Map out(9);
    c.filter(out.data(), c.window.data());
    EXPECT_EQ(out, expected);
  }
}

}  // namespace
}  // namespace rq::test
