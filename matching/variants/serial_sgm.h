// Semi-global matching on the calling thread, over plane-major costs and planar images, with a
// choice of ways to combine the eight directions. The forward half of them is 0 to 3.
//
// Penalties are never adapted, sums are taken modulo 65536, and every driver returns `kPipeOk`.
#pragma once

#include "base/disparity.h"
#include "matching/variants/cost_planes.h"
#include "matching/variants/penalty_maps.h"

namespace rq {

/// Both views in the way that `SmParams::finalSelectMethod` names, or nothing for an unknown one.
/// The indexes go to the workspace's `sgmWtaLeft` and `sgmWtaRight`.
u32 Sm_SerialSgm_Run(DisparityMap16* dispLeft, DisparityMap16* dispRight,
                     const CostPlanes16* costLeft, const CostPlanes16* costRight,
                     const u8* imageLeft, const u8* imageRight);

/// One view from the sum of all directions.
u32 Sm_SerialSgm_Eight(DisparityMap16* disp, u16* index, const CostPlanes16* cost, const u8* image);

/// One view from the sum of one half. The fifth argument is not read.
u32 Sm_SerialSgm_Four(DisparityMap16* disp, u16* index, const CostPlanes16* cost, const u8* image,
                      const void* unused, u8 forward);

/// One view in which each pixel follows the half with the smaller best cost, forward on a tie.
u32 Sm_SerialSgm_Halves(DisparityMap16* disp, u16* index, const CostPlanes16* cost,
                        const u8* image);

/// Both views by `Sm_SerialSgm_Halves`, the right one while turned by 180 degrees.
u32 Sm_SerialSgm_Turned(DisparityMap16* dispLeft, DisparityMap16* dispRight,
                        const CostPlanes16* costLeft, const CostPlanes16* costRight,
                        const u8* imageLeft, const u8* imageRight);

/// The path costs of one `SgmDirection`.
void Sm_SerialPath_Aggregate(CostPlanes16* path, const CostPlanes16* cost, const u8* image,
                             u8 direction);

/// Replace costs by path costs. The predecessor is the neighbour at (`qdx`, `qdy`), which comes
/// earlier in raster order for a forward direction and later for a backward one.
void Sm_SerialPath_Forward(CostPlanes16* volume, const SgmPenaltyMap* penalty, i16 qdx, i16 qdy);
void Sm_SerialPath_Backward(CostPlanes16* volume, const SgmPenaltyMap* penalty, i16 qdx, i16 qdy);

/// Takes each pixel from `b` where its cost is the smaller, and otherwise from `a`.
void Sm_Disparity_SelectByCost(u16* out, const u16* a, const u16* b, const u16* costA,
                               const u16* costB);

}  // namespace rq
