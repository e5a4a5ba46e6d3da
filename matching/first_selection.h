// The first, local choice of disparities, and how far each of them can be trusted.
#pragma once

#include "matching/volume.h"

namespace rq {

/// Fills these planes of the workspace from the costs of both views: `wtaLeft`, `wtaRight`,
/// `bestCost` and `secondCost` of the left view, `wtaLeftChecked` and its reject mask `maskPlane1`,
/// `matchConfidence` and `matchConfidenceCopy`.
void Sm_Wta_Select(const CostVolume8* volLeft, const CostVolume8* volRight);
void Sm_Wta_Select16(const CostVolume16* volLeft, const CostVolume16* volRight);

/// Fills the workspace's `matchConfidence` and `matchConfidenceCopy` from its `wtaLeftChecked` and
/// each pixel's two smallest costs.
void GradeMatches(const u16* bestCost, const u16* secondCost);

}  // namespace rq
