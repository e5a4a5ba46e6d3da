// Selecting disparities from plane-major costs, and steering those costs where a selection failed.
#pragma once

#include "base/disparity.h"
#include "matching/variants/cost_planes.h"

namespace rq {

/// Each pixel's winning index and, unless `bestCost` is null, its cost.
void Sm_Planes_Wta(u16* index, u16* bestCost, const CostPlanes16* cost);

/// The smallest cost other than the `winner`'s, of the pixel whose first cost is at `first`; 32767
/// when there is none.
u16 Sm_Planes_Second(const CostPlanes16* first, u16 winner);

/// Turn winning indexes into codes with a fraction, by a parabola through three costs, by the fit
/// of `RefineWinners`, or by two lines of equal slope. The end indexes get no fraction.
void Sm_Planes_SubpixelParabola(DisparityMap16* disp, const u16* index, const CostPlanes16* cost);
void Sm_Planes_SubpixelFit(DisparityMap16* disp, const u16* index, const CostPlanes16* cost);
void Sm_Planes_SubpixelLinear(DisparityMap16* disp, const u16* index, const CostPlanes16* cost);

/// The one that `SmParams::subpixelMethod` names; otherwise whole codes of at most `kDispNone`.
void Sm_Planes_Subpixel(DisparityMap16* disp, const u16* index, const CostPlanes16* cost);

/// `Sm_Planes_Wta`, then `Sm_Planes_Subpixel`.
void Sm_PlanesSelect(DisparityMap16* disp, u16* index, const CostPlanes16* cost);

/// `GradeMatches` for the winners in `SmWorkspace::wtaLeft`.
void Sm_Planes_Confidence(const CostPlanes16* cost);

/// The nearest value other than `kDispNone` on one side of column `x`, or `kDispNone`.
u16 Sm_Row_NearestValidLeft(const u16* row, int x);
u16 Sm_Row_NearestValidRight(const u16* row, int x, int width);

// The rest copy `cost` to `out` and change the pixels whose index is `kDispNone`.

/// Those get the cost 0 at every index.
void Sm_Planes_ZeroInvalid(CostPlanes16* out, const CostPlanes16* cost, const u16* index);

/// Those are made to prefer the index of the more distant of their nearest valid neighbours.
void Sm_Planes_HintNearest(CostPlanes16* out, const CostPlanes16* cost, const u16* index);

/// The same, but only between two valid neighbours of which the right one is the more distant.
void Sm_Planes_HintRuns(CostPlanes16* out, const CostPlanes16* cost, const u16* index);

}  // namespace rq
