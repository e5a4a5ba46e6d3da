/*
 * Replaces holes in a disparity map, pass by pass, with the mean of the valid values in their
 * cross regions. `FillByVote` tallies the map as it stands, ranks the holes by their share of
 * valid pixels, turns the pass's percentage into a gate on that share, and writes means into the
 * holes above it, so earlier fills vote in later passes. The entry points differ in the
 * `VoteRules` they set up. Settings in `SmParams` must be in place before the arms and tallies are
 * built, since both read them.
 */
#include "refinement/regions/vote_fill.h"

#include <array>
#include <numeric>

namespace rq {
namespace {

constexpr u8 kBrightestFilled = 250;
constexpr u8 kSaturated = 255;

// Exposures of one scene differ more in colour than its pixels do.
constexpr u16 kHdrThresholdY = 100;
// Both thresholds are exclusive: luma may differ by at most 99 and chroma, where it has its own
// threshold, by at most 19.
constexpr u16 kHdrThresholdChroma = 20;
constexpr u8 kHdrVoteIterations = 5;

/// What a pass learns about the holes.
struct Ranking {
  std::array<u64, kShareBins> holesByShare{};
  bool gaveUp = false;

  void operator+=(const Ranking& other) {
    for (int share = 0; share < kShareBins; ++share) {
      holesByShare[share] += other.holesByShare[share];
    }
    gaveUp |= other.gaveUp;
  }

  u8 Gate(u8 percent) const {
    const u64 total = std::accumulate(holesByShare.begin(), holesByShare.end(), u64{0});
    return Ref_PercentGate(holesByShare.data(), total, percent);
  }
};

/// Writes the share and the mean of every hole, and marks those that the rules give up.
template <typename Arms>
Ranking RankHoles(Plane16 map, Plane8 shares, Plane16 means, const RegionTallies<Arms>& regions,
                  const VoteRules& rules) {
  // Each range of rows fills a ranking of its own, so threads share no counters until
  // `SumOverRows` adds them up.
  const auto rankRows = [&](int first, int last) {
    Ranking ranking;
    for (int y = first; y < last; ++y) {
      ForEachHole(map, y, [&](int x) {
        const auto tally = regions.At(x, y);
        const bool ranked = tally.count >= rules.fewestVoters;
        const u8 share = ranked ? ValidShare(tally.count, tally.area) : 0;  // 0 passes no gate
        shares.At(x, y) = share;
        means.At(x, y) = tally.Mean();
        ranking.holesByShare[share] += ranked;
        // The tallies were summed beforehand, so marking a hole here alters no region in this
        // pass. From the next pass on, the mark keeps it out of the ranking.
        if (rules.giveUpCount && tally.count <= *rules.giveUpCount) {
          map.At(x, y) = kDispFill;
          ranking.gaveUp = true;
        }
      });
    }
    return ranking;
  };
  return SumOverRows<Ranking>(rankRows);
}

// A step is added while the percentage is below the maximum, so it can overshoot: start 50, step
// 20 and maximum 80 give 50, 70, 90, 90. The late step first shows one pass after
// `crossVoteLatePass`, because each pass stores its percentage before stepping.
std::vector<u8> CrossVotePercents(const SmParams& params) {
  std::vector<u8> percents(params.crossVoteIterations);
  u8 percent = params.crossVotePercentStart;
  for (size_t pass = 0; pass < percents.size(); ++pass) {
    const bool late = pass >= params.crossVoteLatePass;
    percents[pass] = percent;
    if (percent < (late ? params.crossVotePercentMaxLate : params.crossVotePercentMax)) {
      percent += late ? params.crossVotePercentStepLate : params.crossVotePercentStep;
    }
  }
  return percents;
}

}  // namespace

VoteRules RegionVoteRules() {
  const SmParams& params = *Sm_Params_Get();
  VoteRules rules;
  rules.giveUpCount = params.voteMinCount;
  u8 percent = params.votePercentStart;
  for (int pass = 0; pass < params.voteIterations; ++pass) {
    rules.percents.push_back(percent);
    if (percent < params.votePercentMax) percent += params.votePercentStep;
  }
  return rules;
}

template <typename Arms>
void FillByVote(DisparityMap16* map, RegionTallies<Arms>& regions, const VoteRules& rules) {
  Buffer<u8> shares(Sm_Params_Get()->pixelCount);
  Buffer<u16> means(shares.size());
  for (const u8 percent : rules.percents) {
    regions.Tally(map, kInvalidNoneOrFill);
    const Ranking ranking = RankHoles(WorkingPlane(map), WorkingPlane(shares.data()),
                                      WorkingPlane(means.data()), regions, rules);
    const u8 gate = ranking.Gate(percent);
    const bool widens = rules.endsOnlyAtOpenGate && gate != 0;
    const bool filled = Ref_VoteFill_Apply(map, map, rules.luma, means.data(), shares.data(), gate);
    // A pass can fill nothing and still leave work: a single hole at 50 % gives a target of 0, so
    // the gate equals its own share and shuts it out. A later 100 % opens the gate.
    if (!filled && !ranking.gaveUp && !widens) break;
  }
}

// The template is defined here, so other sources can link only against these two instantiations.
template void FillByVote(DisparityMap16*, RegionTallies<PackedArms>&, const VoteRules&);
template void FillByVote(DisparityMap16*, RegionTallies<RecordArms>&, const VoteRules&);

// Walks down from the highest share until the running count passes the target. With 3 holes at
// 100, 4 at 80, 3 at 50 and 50 %, the target is 5; the count reaches 7 at 80, so the gate is 80
// and only the first 3 fill.
u8 Ref_PercentGate(const u64 hist[kShareBins], u64 total, u8 percent) {
  if (total == 0) return 0;
  const u64 target = total * percent / 100;
  u64 holes = 0;
  for (int share = kShareBins - 1; share > 0; --share) {
    holes += hist[share];
    if (holes > target) return share;
  }
  return 0;
}

bool Ref_VoteFill_Apply(DisparityMap16* out, const DisparityMap16* in, const u8* guide,
                        const u16* mean, const u8* share, u8 gate) {
  const int width = Sm_Params_Get()->width;
  const auto fillRows = [=](int first, int last) {
    const size_t start = Area(width, first);
    bool filled = false;
    ForEachVector<u16>(width * (last - first), [&](auto d, int offset) {
      const size_t i = start + offset;
      const auto values = hn::LoadU(d, in + i);
      // Shares and means are current only at holes, so the test for `kDispNone` must accompany the
      // gate. It also excludes holes just given up.
      auto fill = hn::And(hn::Eq(values, hn::Set(d, kDispNone)),
                          hn::Gt(LoadWidened(d, share + i), hn::Set(d, gate)));
      if (guide) {
        fill = hn::AndNot(hn::Gt(LoadWidened(d, guide + i), hn::Set(d, kBrightestFilled)), fill);
      }
      hn::StoreU(hn::IfThenElse(fill, hn::LoadU(d, mean + i), values), d, out + i);
      filled |= !hn::AllFalse(d, fill);
    });
    return filled;
  };
  // Summed as `int` because a `std::vector<bool>` packs its flags, and threads writing
  // neighbouring ones would race.
  return SumOverRows<int>(fillRows) > 0;
}

void Ref_RegionVoteFill(DisparityMap16* out, const DisparityMap16* disp, const u8* guide,
                        const CrossArmPacked16* vertArms, const CrossArmPacked16* horizArms) {
  VoteRules rules = RegionVoteRules();
  rules.luma = guide;
  rules.endsOnlyAtOpenGate = true;
  // At 100 % the target equals the total, which the count cannot exceed, so the gate is 0.
  if (!rules.percents.empty()) rules.percents.back() = 100;
  RegionTallies regions(PackedArms{vertArms, horizArms});
  CopyMap(out, disp);
  FillByVote(out, regions, rules);
  // Given-up holes carried `kDispFill` only to sit out later passes.
  Ref_InvalidCodes_Fold(out, out, kInvalidFill);
}

void Ref_CrossVoteFill(DisparityMap16* out, const DisparityMap16* in,
                       const CrossArmRecord* records) {
  VoteRules rules;
  rules.percents = CrossVotePercents(*Sm_Params_Get());
  rules.fewestVoters = kFewestCrossVoters;
  RegionTallies regions(RecordArms{records});
  CopyMap(out, in);
  FillByVote(out, regions, rules);
}

u32 Ref_HdrHoleFill(DisparityMap16* out, DisparityMap16* disp, const u8* maskImage,
                    const u8* guide) {
  SmParams& params = *Sm_Params_Get();
  params.crossThresholdY = kHdrThresholdY;
  params.crossThresholdChroma = kHdrThresholdChroma;
  params.voteIterations = kHdrVoteIterations;

  const auto drop = [](u16 value, u8 luma) { return luma == kSaturated ? u16{kDispNone} : value; };
  MapSamples(disp, params.pixelCount, drop, disp, maskImage);

  Buffer<CrossArmPacked16> vertArms(params.pixelCount);
  Buffer<CrossArmPacked16> horizArms(params.pixelCount);
  Ref_CrossArms_Build(vertArms.data(), horizArms.data(), guide, params.width, params.height);
  Ref_RegionVoteFill(out, disp, guide, vertArms.data(), horizArms.data());
  return kPipeOk;
}

}  // namespace rq
