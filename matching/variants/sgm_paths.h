// Path costs as whole volumes, of one direction or summed over three.
//
// Each operation writes every entry of its first argument. See `sgm_sweep.h` for the recurrence and
// the range of costs and penalties, and `penalty_maps.h` for the penalties and images.
#pragma once

#include <initializer_list>

#include "matching/sgm_direction.h"
#include "matching/variants/penalty_maps.h"
#include "matching/volume.h"

namespace rq {

struct PenalisedDirection {
  Travel travel;
  const SgmPenaltyMap* penalty;
};

/// The summed path costs of directions that all cross the rows in the same sense, or of one that
/// runs along them. `sums` may be `cost`, whose entries are u8 or u16.
template <typename Cost>
void AggregatePaths(CostVolume16* sums, const Cost* cost,
                    std::initializer_list<PenalisedDirection> directions);

/// One direction.
void Sm_SgmPath_Right(u16* path, const u8* cost, const u16* penalty);
void Sm_SgmPath_DownRight(u16* path, const u8* cost, const u16* penalty);
void Sm_SgmPath_Down(u16* path, const u8* cost, const u16* penalty);
void Sm_SgmPath_DownLeft(u16* path, const u8* cost, const u16* penalty);
void Sm_SgmPath_Left(u16* path, const u8* cost, const u16* penalty);
void Sm_SgmPath_UpLeft(u16* path, const u8* cost, const u16* penalty);
void Sm_SgmPath_Up(u16* path, const u8* cost, const u16* penalty);
void Sm_SgmPath_UpRight(u16* path, const u8* cost, const u16* penalty);

/// One direction over 16-bit costs.
void Sm_SgmPath16_Right(u16* path, const u16* cost, const u16* penalty);
void Sm_SgmPath16_DownRight(u16* path, const u16* cost, const u16* penalty);
void Sm_SgmPath16_Down(u16* path, const u16* cost, const u16* penalty);
void Sm_SgmPath16_DownLeft(u16* path, const u16* cost, const u16* penalty);
void Sm_SgmPath16_Left(u16* path, const u16* cost, const u16* penalty);
void Sm_SgmPath16_UpLeft(u16* path, const u16* cost, const u16* penalty);
void Sm_SgmPath16_Up(u16* path, const u16* cost, const u16* penalty);
void Sm_SgmPath16_UpRight(u16* path, const u16* cost, const u16* penalty);

/// One direction with the penalties of `image`, which are adapted unless `plateau` is null.
void Sm_SgmPath_Aggregate(u16* pathVolume, const u8* cost, const u8* image, u8 direction,
                          const u8* plateau);
void Sm_SgmPath16_Aggregate(u16* pathVolume, const u16* cost, const u8* image, u8 direction,
                            const u8* plateau);

/// The sum of the three downward, or upward, directions. The maps are in the directions' order.
void Sm_SgmPaths_Down3(u16* sumVolume, const u16* cost, const u16* penalty1, const u16* penalty2,
                       const u16* penalty3);
void Sm_SgmPaths_Up3(u16* sumVolume, const u16* cost, const u16* penalty5, const u16* penalty6,
                     const u16* penalty7);

/// The same with the penalties of `image`, always adapted.
void Sm_SgmDown3_Aggregate(u16* sumVolume, const u16* cost, const u8* image, const u8* plateau);
void Sm_SgmUp3_Aggregate(u16* sumVolume, const u16* cost, const u8* image, const u8* plateau);

}  // namespace rq
