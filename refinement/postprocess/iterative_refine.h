// The second pass of post-processing: filling most of what the consistency vote removed.
#pragma once

#include "base/disparity.h"
#include "refinement/regions/cross_arms.h"

namespace rq {

/// Fills the occlusions of the voted map `disp` from the background, takes the edge-aware median,
/// fills holes by region vote and smooths spikes, into `out`. Holes may remain. `conf` becomes
/// `confIn` adjusted for the solver: 0 in holes, fading toward the left and right borders, and at
/// least 4 between them. Reads the masks that `Ref_ConsistencyVote` left in the workspace; the arms
/// are those of `SmWorkspace::leftImage`.
void Ref_IterativeRefine(DisparityMap16* out, u8* conf, const DisparityMap16* disp,
                         const u8* confIn, const CrossArmPacked16* vertArms,
                         const CrossArmPacked16* horizArms);

}  // namespace rq
