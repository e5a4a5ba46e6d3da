// Drivers of matching over 16-bit costs.
#pragma once

#include "base/disparity.h"
#include "matching/volume.h"

namespace rq {

/// `Sm_Match` with volumes of 16-bit costs. The results are the same.
u32 Sm_Match16(DisparityMap16* dispLeft, DisparityMap16* dispRight, const u8* imageLeft,
               const u8* imageRight);

/// Writes the leftward path costs to `leftward`, and those of both horizontal directions to `sums`.
/// The other arguments are those of `Sm_SgmPath16_Aggregate`.
void Sm_SgmHorizontal_Aggregate(CostVolume16* sums, CostVolume16* leftward,
                                const CostVolume16* cost, const u8* image, const u8* plateau);

/// One view in two concurrent tasks: the horizontal directions, and the three upward ones or, when
/// `upSet` is 0, the downward ones. `work` is four volumes, the first of which receives the sum of
/// all five. The winners are then chosen from `selectVolume`, which may be that first volume.
void Sm_Sgm_RunTasks(DisparityMap16* disp, u16* index, const CostVolume16* cost, const u8* image,
                     CostVolume16* work, const CostVolume16* selectVolume, const u8* plateau,
                     u32 upSet);

}  // namespace rq
