// The first pass of post-processing: removing disparities that are ambiguous or unsupported.
#pragma once

#include "refinement/regions/region_sums.h"

namespace rq {

/// Writes into `out` what remains of the matcher's `left` map after the steps below, the left-right
/// check and the removal of rare values and isolated pixels. Leaves in the workspace, as disparity
/// magnitudes: `labelsA`, the map without shared matches; `labelsB`, the map also checked against
/// `right`; and `dispWork`, the result. `maskPlane0` and `maskPlane1` are 1 where the first and the
/// second of these steps rejected a pixel, else 0. `out` keeps the matcher's orientation.
void Ref_ConsistencyVote(DisparityMap16* out, const DisparityMap16* left,
                         const DisparityMap16* right, const CrossArmPacked16* vertArms,
                         const CrossArmPacked16* horizArms);

/// Writes `labelsA`, `labelsB` and the two masks of the workspace, in the matcher's orientation.
/// A pixel loses a match that it shares with another one unless its `matchConfidence` is high.
void RejectAmbiguousMatches(const DisparityMap16* left, const DisparityMap16* right, bool lenient);

/// Copies `in` to `out` without the values that are far from their region's mean.
template <typename Arms>
void VoteOutOutliers(DisparityMap16* out, const DisparityMap16* in, RegionTallies<Arms>& regions);

/// Whether the value at the end of the range, where failed matches gather, needs more support.
enum class RangeEnd { kLikeAnyValue, kNeedsMoreSupport };

/// Copies `in` to `out` without the values whose region holds too few others.
template <typename Arms>
void VoteOutUnsupported(DisparityMap16* out, const DisparityMap16* in, RegionTallies<Arms>& regions,
                        RangeEnd rangeEnd);

/// Turns `labelsA`, `labelsB` and `voted`, which goes to `dispWork`, into disparity magnitudes.
void OrientVotedMaps(const DisparityMap16* voted);

}  // namespace rq
