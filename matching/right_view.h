// The costs of the right view: those of the left view, filed under the right pixel of each match.
#pragma once

#include "matching/volume.h"

namespace rq {

/// Writes image row `y` of the right view. Candidates that lie before the left image's first
/// column cost `SmParams::outOfRangeCost`. The volumes must not overlap.
void Sm_CostVolume_RightView(CostVolume8* volRight, const CostVolume8* volLeft, int y);
void Sm_CostVolume_RightView16(CostVolume16* volRight, const CostVolume16* volLeft, int y);

/// The same for all rows.
void Sm_RightView_Build(CostVolume8* volRight, const CostVolume8* volLeft);
void Sm_RightView16_Build(CostVolume16* volRight, const CostVolume16* volLeft);

}  // namespace rq
