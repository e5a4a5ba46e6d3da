// Another post-processing chain, over `CrossArmRecord`s. Its rules are those of the chain that a
// frame takes, except where noted. All maps have the working size.
#pragma once

#include "base/disparity.h"
#include "refinement/regions/cross_arms.h"

namespace rq {

/// Like `Ref_ConsistencyVote`, with the strict left-right check and without the removal of rare
/// values and isolated pixels. Also clears the workspace's `maskPlane2`.
void Ref_RecordConsistencyVote(DisparityMap16* out, const DisparityMap16* left,
                               const DisparityMap16* right, const CrossArmRecord* records);

/// Its two votes. The end of the range needs no more support than any value. `out` may be `in`.
void Ref_RecordOutlierVote(DisparityMap16* out, const DisparityMap16* in,
                           const CrossArmRecord* records);
void Ref_RecordSupportVote(DisparityMap16* out, const DisparityMap16* in,
                           const CrossArmRecord* records);

/// Fills holes by `RegionVoteRules`. Those that remain end as `kDispNone`.
void Ref_RecordRegionVoteFill(DisparityMap16* out, const DisparityMap16* in,
                              const CrossArmRecord* records);

/// Fills, in `disp`, the pixels flagged by the consistency vote with the smallest confident value
/// of their colour in the near window, or else in the rest of the far one; where `disp` offers
/// none, the workspace's `labelsB` may. `out` is that map after a vote fill, with the smallest
/// value of `disp` in the last holes. `conf` is 0 in those, and elsewhere `confIn` raised to 4.
void Ref_RecordBackgroundFill(DisparityMap16* out, u8* conf, DisparityMap16* disp, const u8* confIn,
                              const CrossArmRecord* records);

/// The region-vote fill, the cross-vote fill, `Ref_MapFilter_Apply` and the histogram fill.
void Ref_PostProcess_Alt(DisparityMap16* out, const DisparityMap16* in,
                         const CrossArmRecord* records, const u8* image);

}  // namespace rq
