/*
 * Checks the steps that turn raw matches into a finished disparity map, first one by one and then
 * as whole chains. The steps share the buffers in `work`, so a test has to fill the image, winners
 * and confidences there before it calls them. The PostProcess fixture builds a scene with a known
 * answer, damages it, and expects the chain to restore the truth. The last test drops the known
 * answer and asks only for a valid value at every pixel.
 */
#include "refinement/postprocess/post_process.h"

#include <gmock/gmock.h>

#include "refinement/postprocess/edge_median.h"
#include "refinement/postprocess/iterative_refine.h"
#include "refinement/variants/record_chain.h"
#include "tests/refinement/working_maps.h"
#include "tests/support/threads.h"

namespace rq::test {
namespace {

using testing::Each;
using testing::ElementsAre;

TEST(EdgeAwareMedian, FollowsTheDefinition) {
  // At width 4 no pixel has a whole 5 by 5 window, so the map must stay as it is; width 5 leaves
  // one column to filter.
  for (const int width : {4, 5, 19, 43}) {
    SCOPED_TRACE(width);
    WorkingMaps maps(width, 21);
    const Bytes guide = maps.PatchyGuide();
    std::copy(guide.begin(), guide.end(), maps.work.leftImage);
    Map map = maps.PatchyMap();
    // 40000 is no valid disparity but not kNone either. It is left out of the median, yet a pixel
    // holding it can receive one.
    maps.Patch(map.data(), 6, 5, [&] { return maps.random.Integer(0, 1) ? kDispFill : 40000; });

    Map expected = map;
    maps.ForEachIn(2, 2, width - 3, maps.height - 3, [&](int x, int y) {
      const int p = maps.At(x, y);
      Map counted;
      maps.ForEachIn(x - 2, y - 2, x + 2, y + 2, [&](int u, int v) {
        const int q = maps.At(u, v);
        if (map[q] < kNone && maps.Alike(guide, p, q, 100, 50)) counted.push_back(map[q]);
      });
      std::sort(counted.begin(), counted.end());
      // An even count takes the upper middle, the third of four. Results go to `expected` and not
      // to `map`, so no pixel sees a filtered neighbour.
      expected[p] = map[p] == kNone || counted.empty() ? kNone : counted[counted.size() / 2];
    });
    Ref_EdgeAwareMedian5x5(map.data(), width, maps.height);
    EXPECT_EQ(map, expected);
  }
}

/// The refined confidence of a row of `level`, one of whose pixels is a hole.
Bytes Ramp(int width, u8 level, int hole) {
  const WorkingMaps maps(width, 1);
  std::fill_n(maps.work.maskPlanes, 2 * width, 0);
  std::fill_n(maps.work.leftImage, 3 * width, 0);
  const PackedArmMaps arms = maps.PackedArmsOf(maps.FlatGuide());
  Map map(width, 50);
  map[hole] = kNone;
  Map out(width);
  Bytes levels(width);
  Ref_IterativeRefine(out.data(), levels.data(), map.data(), Bytes(width, level).data(),
                      arms.vertical.data(), arms.horizontal.data());
  // In a row of one disparity the refinement may change only the confidence, and the hole stays.
  EXPECT_EQ(out, map);
  return levels;
}

TEST(IterativeRefine, FadesConfidenceTowardTheSides) {
  EXPECT_THAT(Ramp(20, 7, 10),
              ElementsAre(0, 0, 1, 2, 3, 4, 5, 6, 7, 7, 0, 7, 6, 5, 4, 3, 2, 1, 0, 0));
  // A level of 1 comes out as 4 in the middle, before the fade lowers it toward the sides. The
  // hole gets 0.
  EXPECT_THAT(Ramp(20, 1, 7),
              ElementsAre(0, 0, 0, 1, 1, 1, 2, 0, 3, 4, 4, 4, 2, 2, 1, 1, 1, 0, 0, 0));
  // The bands overlap, and then the left one outgrows the row.
  EXPECT_THAT(Ramp(12, 7, 0), ElementsAre(0, 0, 1, 2, 3, 4, 5, 6, 7, 1, 0, 0));
  EXPECT_THAT(Ramp(5, 7, 0), ElementsAre(0, 0, 1, 2, 3));
}

/// A bright card, 6 pixels of disparity near, before a wall at 2.
class PostProcess : public testing::Test, protected WorkingMaps {
 protected:
  PostProcess() : WorkingMaps(100, 50) {
    // Disparities count sixteenths of a pixel: 96 is 6 pixels and the wall's 32 is 2.
    ForEachIn(30, 10, 69, 39, [&](int x, int y) { truth[At(x, y)] = 96; });
    // The right map has the card 6 pixels further along, at 36 to 75 instead of 30 to 69.
    ForEachIn(36, 10, 75, 39, [&](int x, int y) { right[At(x, y)] = kZero - 96; });
    for (int p = 0; p < size; ++p) {
      guide[p] = 2 * truth[p];
      Match(p, truth[p], 7);
    }
    // The wall at columns 70 to 73 would appear 2 pixels further on in the right view, at 72 to
    // 75, where the card is. The matcher is made to guess the card's disparity there, with low
    // confidence.
    ForEachIn(70, 10, 73, 39, [&](int x, int y) { Match(At(x, y), 96, 1); });  // hidden by the card
    std::copy(guide.begin(), guide.end(), work.leftImage);
  }

  void Match(int p, u16 disparity, u8 confidence) {
    // The matcher's codes run against the disparity: 96 is stored as 112 - 96 = 16, and its winner
    // in whole pixels is 1.
    left[p] = kZero - disparity;
    work.sgmWtaLeft[p] = left[p] / 16;
    work.matchConfidence[p] = confidence;
  }

  Map Run() {
    Map out(size);
    EXPECT_EQ(Ref_PostProcess(out.data(), left.data(), right.data(), work.leftImage), kPipeOk);
    return out;
  }

  static constexpr u16 kZero = 112;  // the matcher's code for no disparity
  Bytes guide = FlatGuide();
  Map truth = Map(size, 32);
  Map left = Map(size);
  Map right = Map(size, kZero - 32);
};

TEST_F(PostProcess, MendsOcclusionsAndMismatches) {
  // Scatters wrong matches of low confidence over card and wall alike.
  for (int p = 0; p < size; p += 13) Match(p, 64, 1);
  EXPECT_EQ(Run(), truth);
  EXPECT_TRUE(SameOnAnyTeam([&] { return Run(); }));

  // Neither pixel is a multiple of 13, so both still hold what the fixture gave them.
  const int kept = At(50, 21), hidden = At(72, 21);
  // The consistent pixel keeps its 96, while the hidden one is rejected and loses its valid
  // confidence.
  EXPECT_THAT((std::array{work.labelsB[kept], work.labelsB[hidden]}), ElementsAre(96, kNone));
  EXPECT_THAT((std::array{work.confidenceValid[kept], work.confidenceValid[hidden]}),
              ElementsAre(7, 0));
  EXPECT_THAT((std::array{work.matchConfidenceCopy[kept], work.matchConfidenceCopy[hidden]}),
              ElementsAre(7, 4));
}

TEST_F(PostProcess, GivesZerosWhenNothingSurvives) {
  for (int p = 0; p < size; ++p) Match(p, 0, 7);
  // The 3 is a marker: the chain has to return before it writes this buffer, though it still
  // clears the valid confidence.
  std::fill_n(work.matchConfidenceCopy, size, 3);
  EXPECT_THAT(Run(), Each(0));
  EXPECT_THAT(Read(work.confidenceValid), Each(0));
  EXPECT_THAT(Read(work.matchConfidenceCopy), Each(3));
}

TEST_F(PostProcess, OtherChainFillsHolesAndRemovesSpikes) {
  Map map = truth;
  ForEachIn(40, 15, 60, 30, [&](int x, int y) { map[At(x, y)] = kNone; });
  map[At(5, 5)] = 90;
  Map out(size);
  // This chain takes disparities as they are, not the matcher's reversed codes.
  Ref_PostProcess_Alt(out.data(), map.data(), RecordsOf(guide).data(), guide.data());
  // The median rounds the card's corners.
  for (const int p : {At(30, 10), At(69, 10), At(30, 39), At(69, 39)}) truth[p] = 32;
  EXPECT_EQ(out, truth);
}

TEST(PostProcessing, FillsEveryHoleAtAnySizeAndRange) {
  struct Case {
    int width, height, dispCount;
  };
  for (const Case c : {Case{1, 1, 8}, Case{80, 2, 8}, Case{2, 80, 8}, Case{90, 70, 128}}) {
    WorkingMaps maps(c.width, c.height, c.dispCount);
    const Bytes guide = maps.PatchyGuide();
    std::copy(guide.begin(), guide.end(), maps.work.leftImage);
    Map left(maps.size);
    // Whole-pixel codes below the range limit, so a result at or above 16 * dispCount could not
    // come from the input.
    maps.Patch(left.data(), 40, 30, [&] { return 16 * maps.random.Integer(0, c.dispCount - 1); });
    for (int p = 0; p < maps.size; ++p) {
      maps.work.sgmWtaLeft[p] = left[p] / 16;
      // Runs through all confidence levels from 0 to 7, wherever the image has at least eight
      // pixels.
      maps.work.matchConfidence[p] = p % 8;
    }
    Map out(maps.size);
    Ref_PostProcess(out.data(), left.data(), left.data(), maps.work.leftImage);
    EXPECT_THAT(out, Each(testing::AllOf(testing::Ne(kNone), testing::Lt(16 * c.dispCount))));
  }
}

}  // namespace
}  // namespace rq::test
