/*
 * Adds path-cost volumes together and picks each pixel's winning cost index from the result, with
 * optional subpixel refinement and a uniqueness test. The volume functions cut the work into image
 * rows, mostly run in parallel, and leave the search itself to `FindWinners` and `RefineWinners`.
 * Sum first, then select, then refine against the same volume, since refinement reads the costs on
 * either side of the winner.
 */
#include "matching/variants/volume_selection.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <unordered_map>

#include "matching/winners.h"

namespace rq {
namespace {

// The addition is done in int and cut back to u16 on storing, so 65535 + 2 becomes 1.
void AddRow(CostVolume16* sumVolume, const CostVolume16* pathVolume, int y) {
  u16* sums = CostsOfRow(sumVolume, y).data;
  std::transform(sums, sums + RowEntries(), CostsOfRow(pathVolume, y).data, sums, std::plus());
}

}  // namespace

// A row is written by one task only, so the tasks need no locking.
void Sm_Volume16_Add(CostVolume16* sumVolume, const CostVolume16* pathVolume) {
  ForEachRow([&](int y) { AddRow(sumVolume, pathVolume, y); });
}

void Sm_Volume16_AddSerial(CostVolume16* sumVolume, const CostVolume16* pathVolume) {
  for (int y = 0; y < Sm_Params_Get()->height; ++y) AddRow(sumVolume, pathVolume, y);
}

void Sm_Volume16_AddAlt(CostVolume16* sumVolume, const void* /*unused*/,
                        const CostVolume16* pathVolume) {
  Sm_Volume16_Add(sumVolume, pathVolume);
}

u32 Sm_Volume16_AddThree(CostVolume16* sumVolume, const CostVolume16* volumes) {
  // Volume 0 is skipped and never read here, so `sumVolume` may be that first volume.
  for (const int volume : {1, 2, 3}) Sm_Volume16_Add(sumVolume, volumes + volume * VolumeEntries());
  return kPipeOk;
}

void Sm_Wta16(u16* index, const CostVolume16* volume, u32 rowEntries, u16 width, u16 height,
              u16 dispCount, i16 first, i16 end, i16 step) {
  // Only the sign of `step` and the difference `end - first` matter. With 64 costs, 0 to 64 and
  // -63 to 1 both give a full row of 64, and `order` alone settles ties.
  const IndexOrder order = step > 0 ? IndexOrder::kAscending : IndexOrder::kDescending;
  const auto selectRow = [&](int y) {
    const ConstPlane16 costs{volume + Area(rowEntries, y), end - first, width, dispCount};
    FindWinners({index + Area(width, y)}, costs, order);
  };
  ForEachRow(selectRow, height);
}

void Sm_Wta16_Run(u16* index, const CostVolume16* volume) {
  const SmParams& params = *Sm_Params_Get();
  const bool ascending = ConfiguredIndexOrder() == IndexOrder::kAscending;
  const int first = ascending ? 0 : 1 - params.dispCount;
  Sm_Wta16(index, volume, RowEntries(), params.width, params.height, params.dispCount, first,
           first + params.dispCount, ascending ? 1 : -1);
}

void Sm_Wta16_WithCost(u16* index, u16* cost, const CostVolume16* volume) {
  ForEachRow([&](int y) {
    FindWinners({WorkingPlane(index).Row(y), WorkingPlane(cost).Row(y)}, CostsOfRow(volume, y),
                ConfiguredIndexOrder());
  });
}

void Sm_Subpixel_Refine(DisparityMap16* disp, const u16* index, const CostVolume16* volume,
                        u32 rowEntries, i32 largestCode, u16 width, u16 height, u16 dispCount,
                        u8 scale) {
  const auto refineRow = [&](int y) {
    RefineWinners(disp + Area(width, y), index + Area(width, y),
                  {volume + Area(rowEntries, y), dispCount, width}, scale, largestCode);
  };
  ForEachRow(refineRow, height);
}

void Sm_Subpixel_Run(DisparityMap16* disp, const u16* index, const CostVolume16* volume) {
  const SmParams& params = *Sm_Params_Get();
  Sm_Subpixel_Refine(disp, index, volume, RowEntries(), LargestCode(), params.width, params.height,
                     params.dispCount, params.subpixelScale);
}

CostWinner Sm_CostVector16_Wta(const u16* costs) {
  // This is the result when there are no costs, as the search is then skipped.
  CostWinner winner{0, std::numeric_limits<u16>::max()};
  const int count = Sm_Params_Get()->dispCount;
  if (count > 0)
    FindWinners({&winner.index, &winner.cost}, {costs, count, 1}, ConfiguredIndexOrder());
  return winner;
}

u16 Sm_CostVector16_Min(const u16* costs) { return Sm_CostVector16_Wta(costs).cost; }

// The winner is left out by position, not by value: costs 5, 9, 5 with winner 0 give 5.
u16 Sm_CostVector16_Second(const u16* costs, u16 winner, size_t stride) {
  std::optional<u16> least;
  for (int k = 0; k < Sm_Params_Get()->dispCount; ++k) {
    const u16 cost = costs[k * stride];
    if (k != winner) least = std::min(least.value_or(cost), cost);
  }
  return least.value_or(std::numeric_limits<i16>::max());
}

// Counting finishes before a row is written, because a later pixel can invalidate an earlier one.
// `out` may be `index`, as each entry is read before it is replaced.
void Sm_Uniqueness_Check(u16* out, const u16* index) {
  const ConstPlane16 map = WorkingPlane(index);
  for (int y = 0; y < map.height; ++y) {
    // Pixels match the same right pixel when their column less their index is the same.
    std::unordered_map<int, int> claims;
    for (int x = 0; x < map.width; ++x) {
      if (map.At(x, y) != kDispNone) ++claims[x - map.At(x, y)];
    }
    for (int x = 0; x < map.width; ++x) {
      // All claimants lose, not just the later ones: index 4 at column 10 and index 6 at column 12
      // share the key 6, so both are cleared. Pixels that were `kDispNone` stay so whatever the
      // lookup finds.
      WorkingPlane(out).At(x, y) = claims[x - map.At(x, y)] > 1 ? u16{kDispNone} : map.At(x, y);
    }
  }
}

}  // namespace rq
