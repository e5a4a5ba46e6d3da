// Summing whole pixel-major volumes of 16-bit costs, and selecting from them.
#pragma once

#include "base/disparity.h"
#include "matching/volume.h"

namespace rq {

/// Add a volume to `sumVolume`, modulo 65536. `Alt` does not read its second argument.
void Sm_Volume16_Add(CostVolume16* sumVolume, const CostVolume16* pathVolume);
void Sm_Volume16_AddSerial(CostVolume16* sumVolume, const CostVolume16* pathVolume);
void Sm_Volume16_AddAlt(CostVolume16* sumVolume, const void* unused,
                        const CostVolume16* pathVolume);

/// Adds the second, third and fourth of consecutive volumes. Returns `kPipeOk`.
u32 Sm_Volume16_AddThree(CostVolume16* sumVolume, const CostVolume16* volumes);

/// Each pixel's winning index. The scan visits index j * `step` for j from `first` up to `end`,
/// which must be all of them: 0, D, 1 or 1 - D, 1, -1.
void Sm_Wta16(u16* index, const CostVolume16* volume, u32 rowEntries, u16 width, u16 height,
              u16 dispCount, i16 first, i16 end, i16 step);

/// The same with the configured sizes and scan order, without or with the winners' costs.
void Sm_Wta16_Run(u16* index, const CostVolume16* volume);
void Sm_Wta16_WithCost(u16* index, u16* cost, const CostVolume16* volume);

/// `RefineWinners` for a whole volume, with given or with the configured sizes.
void Sm_Subpixel_Refine(DisparityMap16* disp, const u16* index, const CostVolume16* volume,
                        u32 rowEntries, i32 largestCode, u16 width, u16 height, u16 dispCount,
                        u8 scale);
void Sm_Subpixel_Run(DisparityMap16* disp, const u16* index, const CostVolume16* volume);

struct CostWinner {
  u16 index;
  u16 cost;
};

/// The winner among the costs of one pixel, and its cost alone. Without costs that is 65535.
CostWinner Sm_CostVector16_Wta(const u16* costs);
u16 Sm_CostVector16_Min(const u16* costs);

/// The smallest of a pixel's costs, `stride` entries apart, other than the one at `winner`; 32767
/// when there is none.
u16 Sm_CostVector16_Second(const u16* costs, u16 winner, size_t stride = 1);

/// Copies a map of cost indexes, with `kDispNone` wherever several pixels of a row match the same
/// right pixel.
void Sm_Uniqueness_Check(u16* out, const u16* index);

}  // namespace rq
