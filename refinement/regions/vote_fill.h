// Filling holes with the mean disparity of their cross regions. Each pass fills only the holes
// whose regions have the largest share of valid pixels; those then vote in the next pass.
#pragma once

#include <optional>
#include <vector>

#include "refinement/regions/region_sums.h"

namespace rq {

/// What sets the vote fills apart.
struct VoteRules {
  /// For each pass, the percentage of the ranked holes that it may fill.
  std::vector<u8> percents;
  /// A hole is ranked when its region has this many valid pixels.
  u32 fewestVoters = 1;
  /// Holes with no more valid pixels than this are marked `kDispFill` and stay unfilled.
  std::optional<u32> giveUpCount;
  /// If given, holes under a nearly saturated sample of this plane stay unfilled.
  const u8* luma = nullptr;
  /// Whether a pass that fills and gives up no hole ends the fill only if its gate was 0, so that
  /// the wider gate of a later pass may still fill.
  bool endsOnlyAtOpenGate = false;
};

/// The rules that the `SmParams::vote...` settings give.
VoteRules RegionVoteRules();

/// Runs the passes on `map` until one changes nothing, as `rules` allow. Each tallies `regions`.
template <typename Arms>
void FillByVote(DisparityMap16* map, RegionTallies<Arms>& regions, const VoteRules& rules);

/// Holes by the percentage of valid pixels in their region.
inline constexpr int kShareBins = 101;

inline u8 ValidShare(u64 count, u64 area) { return DivideOrZero(count * 100, area); }

/// The lowest share that at most `percent` % of the `total` holes exceed.
u8 Ref_PercentGate(const u64 hist[kShareBins], u64 total, u8 percent);

/// Copies `in` to `out` with `mean` in the holes whose `share` exceeds `gate` and whose `guide`
/// sample, if there is a guide, is not nearly saturated. Returns whether it filled any.
/// `out` may be `in`.
bool Ref_VoteFill_Apply(DisparityMap16* out, const DisparityMap16* in, const u8* guide,
                        const u16* mean, const u8* share, u8 gate);

/// Fills by `RegionVoteRules`, except that the last pass may fill every hole, the passes go on
/// while a wider gate could still fill, and none is filled where the first plane of `guide` is
/// nearly saturated. Unfilled holes end as `kDispNone`.
void Ref_RegionVoteFill(DisparityMap16* out, const DisparityMap16* disp, const u8* guide,
                        const CrossArmPacked16* vertArms, const CrossArmPacked16* horizArms);

inline constexpr u32 kFewestCrossVoters = 2;

/// Fills by the `SmParams::crossVote...` settings: `kFewestCrossVoters` suffice, and no hole is
/// given up. `out` may be `in`.
void Ref_CrossVoteFill(DisparityMap16* out, const DisparityMap16* in,
                       const CrossArmRecord* records);

/// Makes holes in `disp` where the first plane of `maskImage` is 255, and fills them into `out`
/// over loose regions of the planar `guide`. The loose settings stay in `SmParams`.
/// The map may hold any values. Returns `kPipeOk`.
u32 Ref_HdrHoleFill(DisparityMap16* out, DisparityMap16* disp, const u8* maskImage,
                    const u8* guide);

}  // namespace rq
