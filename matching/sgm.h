// Semi-global matching of both views, and the final choice of disparities.
#pragma once

#include "base/disparity.h"
#include "matching/volume.h"

namespace rq {

/// Sums each view's costs along five path directions and picks the winners: upward and sideways
/// for the left view, downward and sideways with adapted penalties for the right. The maps receive
/// `SmParams::subpixelScale` times the winning index plus a fraction, and never a hole; more than
/// 64 disparities at scale 16 reach the codes that mean one. The workspace's `sgmWtaLeft` and
/// `sgmWtaRight` receive the indexes.
///
/// Both images are planar, without extra columns. With `SmParams::sgmPlateauRule` it reads
/// `SmWorkspace::wtaRight` and overwrites `SmWorkspace::bestCost`. Returns `kPipeOk`.
u32 Sm_Sgm_Run(DisparityMap16* dispLeft, DisparityMap16* dispRight, const CostVolume8* costLeft,
               const CostVolume8* costRight, const u8* imageLeft, const u8* imageRight);
u32 Sm_Sgm_Run16(DisparityMap16* dispLeft, DisparityMap16* dispRight, const CostVolume16* costLeft,
                 const CostVolume16* costRight, const u8* imageLeft, const u8* imageRight);

}  // namespace rq
