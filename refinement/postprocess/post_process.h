// From the matcher's two maps to one dense map of disparity magnitudes.
#pragma once

#include "base/disparity.h"

namespace rq {

/// Removes the doubtful values of `left` and fills the holes, into `out`. If no value survives,
/// `out` is 0 everywhere. `image` is the planar `SmWorkspace::leftImage`, and the workspace is as
/// `Sm_Match` left it. Afterwards it holds what later stages read:
///   `matchConfidenceCopy`  the confidence of `out`; untouched if no value survived
///   `labelsB`              the disparities that passed the uniqueness and left-right checks
///   `confidenceValid`      the match confidence of the values that survived, else 0
/// Overwrites `guideImage`. Returns `kPipeOk`.
u32 Ref_PostProcess(DisparityMap16* out, const DisparityMap16* left, const DisparityMap16* right,
                    const u8* image);

}  // namespace rq
