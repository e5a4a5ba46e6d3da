/*
 * Compares the library's ways of filling holes by a vote in their cross regions with `PlainFill`,
 * which follows the same rules slowly and openly. In each pass the holes are ranked by the share
 * of valid pixels in their region, and those above a gate take the region's mean. The forms differ
 * in their percentages, limits and ending, which a `Rules` value describes. The fixture sets up
 * the matcher and supplies a random guide and map, and the last test checks the single steps of a
 * vote by hand.
 */
#include "refinement/regions/vote_fill.h"

#include <gmock/gmock.h>

#include "refinement/variants/fill_steps.h"
#include "refinement/variants/record_chain.h"
#include "tests/refinement/working_maps.h"
#include "tests/support/threads.h"

namespace rq::test {
namespace {

using testing::ElementsAre;

class VoteFill : public testing::Test, protected WorkingMaps {
 protected:
  VoteFill() : WorkingMaps(45, 37) {}

  struct Rules {
    // One pass for each: the percentage of the ranked holes that may be filled in it.
    std::vector<int> percents;
    int fewestVoters;
    // A hole with this many valid pixels or fewer is given up for the later passes; -1 gives up
    // none.
    int giveUpCount;
    // Holes where the guide's first plane is brighter than this are ranked but not filled.
    int brightest;
    bool endsOnlyAtOpenGate = false;  ///< a pass that changes nothing ends it only with gate 0
  };

  /// The gate is read from the sorted shares here, not from a histogram.
  Map PlainFill(Map filled, const Rules& rules) const {
    const Records records = RecordsOf(guide);
    for (const int percent : rules.percents) {
      // Votes read this copy, so that a pixel filled in a pass does not vote until the next.
      const Map before = filled;
      std::vector<int> ranked, share(size), mean(size);
      ForEachPixel([&](int x, int y) {
        const int p = At(x, y);
        if (before[p] != kNone) return;
        int area = 0, count = 0, sum = 0;
        ForEachInRegion(records, x, y, [&](int q) {
          ++area;
          if (before[q] < kDispFill) ++count, sum += before[q];
        });
        // A hole given up here may still be ranked below and so move the gate, but it is no longer
        // `kNone` and is not filled.
        if (count <= rules.giveUpCount) filled[p] = kDispFill;
        if (count < rules.fewestVoters) return;
        ranked.push_back(share[p] = 100 * count / area);
        mean[p] = sum / count;
      });
      std::sort(ranked.rbegin(), ranked.rend());
      // Of 200 holes at 5 % the target is 10, so the gate is the 11th best share and at most 10
      // lie above it. At 100 % the target is past the end and the gate opens to 0.
      const size_t target = ranked.size() * percent / 100;
      const int gate = target < ranked.size() ? ranked[target] : 0;
      for (int p = 0; p < size; ++p) {
        if (filled[p] == kNone && share[p] > gate && guide[p] <= rules.brightest)
          filled[p] = mean[p];
      }
      // Giving a hole up also counts as a change and keeps the passes going.
      if (filled == before && (gate == 0 || !rules.endsOnlyAtOpenGate)) break;
    }
    std::replace(filled.begin(), filled.end(), u16{kDispFill}, kNone);
    return filled;
  }

  Bytes guide = PatchyGuide();
  Map map = PatchyMap();
  Map out = Map(size);
};

TEST_F(VoteFill, EachFormFollowsItsRules) {
  // Levels 249 to 252 lie on both sides of the limit of 250; the inequality below shows that holes
  // there depend on it.
  ForEachIn(0, 0, 20, 15, [&](int x, int y) { guide[At(x, y)] = 249 + (x + y) % 4; });
  const Records records = RecordsOf(guide);
  const PackedArmMaps arms = PackedArmsOf(guide);

  Ref_RegionVoteFill(out.data(), map.data(), guide.data(), arms.vertical.data(),
                     arms.horizontal.data());
  EXPECT_EQ(out, PlainFill(map, {{5, 10, 15, 20, 100}, 1, 50, 250, true}));
  EXPECT_NE(out, PlainFill(map, {{5, 10, 15, 20, 100}, 1, 50, 255, true}));

  Ref_RecordRegionVoteFill(out.data(), map.data(), records.data());
  EXPECT_EQ(out, PlainFill(map, {{5, 10, 15, 20, 25}, 1, 50, 255}));
  EXPECT_NE(out, map);

  const auto crossVote = [&] {
    Ref_CrossVoteFill(out.data(), map.data(), records.data());
    return out;
  };
  // With -1 no hole is given up, so one that has fewer than two valid pixels now can be filled in
  // a later pass.
  EXPECT_EQ(crossVote(), PlainFill(map, {{5,  10, 15, 20, 25, 30, 35, 40, 45, 50,  //
                                          50, 50, 50, 50, 50, 50, 60, 70, 80, 90},
                                         2,
                                         -1,
                                         255}));
  EXPECT_TRUE(SameOnAnyTeam(crossVote));

  params.crossVoteIterations = 5;
  params.crossVoteLatePass = 2;
  params.crossVotePercentMax = 10;
  params.crossVotePercentMaxLate = 20;
  // Counted from 0, passes up to 2 are held to 10 %, so the third has 10 and not 15; the two after
  // them have 20.
  EXPECT_EQ(crossVote(), PlainFill(map, {{5, 10, 10, 20, 20}, 2, -1, 255}));
}

TEST_F(VoteFill, HdrFillReplacesSaturatedPixelsOverLooseRegions) {
  Bytes mask = FlatGuide();
  // Only 255 counts as saturated; the patches of 254 must leave the map as it is.
  Patch(mask.data(), 8, 8, [&] { return random.Integer(254, 255); });
  Map holed = map;
  for (int p = 0; p < size; ++p) holed[p] = mask[p] == 255 ? kNone : map[p];
  ASSERT_NE(holed, map);

  params.voteIterations = 1;
  EXPECT_EQ(Ref_HdrHoleFill(out.data(), map.data(), mask.data(), guide.data()), kPipeOk);
  EXPECT_EQ(map, holed);
  EXPECT_EQ(params.crossThresholdY, 100);
  EXPECT_EQ(params.crossThresholdChroma, 20);
  // `RecordsOf` passes no thresholds itself, so the comparison has to come after the call, when
  // `params` holds the loose ones.
  EXPECT_EQ(out, PlainFill(holed, {{5, 10, 15, 20, 100}, 1, 50, 250, true}));
}

TEST_F(VoteFill, HdrFillGoesOnToItsLastPassWhenAllHolesShareOneGate) {
  // Each region is the whole map, so that every hole has the same share of valid pixels.
  Bytes mask = FlatGuide();
  ForEachIn(10, 12, 19, 21, [&](int x, int y) { mask[At(x, y)] = 255; });
  map.assign(size, 200);
  EXPECT_EQ(Ref_HdrHoleFill(out.data(), map.data(), mask.data(), FlatGuide().data()), kPipeOk);
  EXPECT_EQ(std::count(map.begin(), map.end(), kNone), 100);
  // Each hole has a share of 100 * 1565 / 1665 = 93, which is then also the gate, and nothing lies
  // above it. The passes from 5 to 20 % change nothing; only the one at 100 % opens the gate and
  // fills them.
  EXPECT_EQ(out, Map(size, 200));

  // Without a last pass for every hole, the vote ends where it stands.
  Ref_RecordRegionVoteFill(out.data(), map.data(), RecordsOf(FlatGuide()).data());
  EXPECT_EQ(out, map);
}

TEST_F(VoteFill, HdrFillKeepsWhateverTheHostsMapHolds) {
  map = random.Samples<u16>(size, kCodeCount, 65535);
  Patch(map.data(), 8, 8, [] { return kNone; });
  Ref_HdrHoleFill(out.data(), map.data(), FlatGuide().data(), FlatGuide().data());
  for (int p = 0; p < size; ++p) EXPECT_TRUE(map[p] == kNone || out[p] == map[p]) << p;
}

TEST(VoteSteps, RankHolesByTheirShare) {
  const WorkingMaps maps(5, 1);
  const Map map = {kNone, kNone, kNone, 30, kNone};
  const u64 areas[] = {10, 3, 9, 3, 0};
  const u64 counts[] = {1, 2, 0, 2, 2};
  Bytes shares(5);
  Ref_ValidShare64(shares.data(), areas, counts);
  // One valid pixel of 10 gives 0 and not 10, while 2 of 3 give 66; an area of 0 gives 0 as well.
  EXPECT_THAT(shares, ElementsAre(0, 66, 0, 66, 0));

  u64 hist[kShareBins];
  u64 total = 0;
  Ref_HoleHistogram64(hist, &total, map.data(), shares.data(), counts);
  // Pixel 3 is no hole and pixel 2 has no valid pixels, which leaves three. The second form also
  // drops pixel 0, whose count is only 1.
  EXPECT_THAT((std::array{total, hist[0], hist[66]}), ElementsAre(3, 2, 1));
  Ref_HoleHistogram64_Min2(hist, &total, map.data(), shares.data(), counts);
  EXPECT_THAT((std::array{total, hist[0], hist[66]}), ElementsAre(2, 1, 1));
  // 49 % of two holes rounds down to rank 0, the share 66; 50 % reaches rank 1, the share 0.
  EXPECT_EQ(Ref_PercentGate(hist, total, 49), 66);
  EXPECT_EQ(Ref_PercentGate(hist, total, 50), 0);

  // Of 200 holes at most 10 pass at 5 %: the 7 above 55, but not the 9 at 55 with them.
  u64 ranked[kShareBins] = {};
  ranked[60] = 7;
  ranked[55] = 9;
  ranked[30] = 184;
  EXPECT_EQ(Ref_PercentGate(ranked, 200, 5), 55);
}

}  // namespace
}  // namespace rq::test
