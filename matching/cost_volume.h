// The matching cost: colour difference and census distance, each made robust, then added
// (Mei et al. 2011).
#pragma once

#include "matching/volume.h"
#include "matching/workspace.h"

namespace rq {

/// The cost of a match from its two measures: 0 to `SmParams::outOfRangeCost`.
inline u16 FusedCost(const SmWorkspace& tables, u8 census, u8 ad) {
  constexpr int kAdShift = 4;
  constexpr int kTableShift = 8;
  return ((tables.adTable[ad] >> kAdShift) + tables.censusTable[census]) >> kTableShift;
}

/// Replaces `count` census distances by their fused costs.
void Sm_Cost_Fuse(u8* census, const u8* ad, size_t count);

/// Copies the planar left image to `SmWorkspace::guideImage`, without its colour when the right
/// image has none.
void Sm_GuideImage_Copy(const u8* imageLeft);

/// Fills `volLeft` with the fused costs of the left view, and `volAux`, unless it is null, with the
/// colour differences alone. The images are planar; the right one has `SmParams::extraWidth` more
/// columns. Writes `SmWorkspace::guideImage`.
void Sm_CostVolume_Build(CostVolume8* volLeft, const u8* imageLeft, const u8* imageRight,
                         CostVolume8* volAux);

/// The colour differences alone, against a right image with `extraColumns` more columns.
void BuildAdCosts(CostVolume8* out, const u8* imageLeft, const u8* imageRight, int extraColumns);

}  // namespace rq
