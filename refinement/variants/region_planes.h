// Statistics of the cross regions as whole planes of the working size, and their single steps.
// `mode` says which invalid codes are left out; other values are signed. The sums keep tables of
// their own, so no scratch argument is used.
#pragma once

#include "refinement/regions/region_sums.h"

namespace rq {

/// For each pixel, the sum of `term(map[i])` over the pixels i of its region, cut to `Out`.
template <typename Out, typename Arms, typename T, typename Term>
void SumOverRegions(Out* out, Arms arms, const T* map, const Term& term) {
  RegionSums regions(arms);
  regions.Build(map, term);
  const Plane<Out> sums = WorkingPlane(out);
  ForEachRow([&](int y) {
    for (int x = 0; x < sums.width; ++x) sums.At(x, y) = static_cast<Out>(regions.At(x, y));
  });
}

void Ref_RegionSum(u32* out, const DisparityMap16* map, const CrossArmPacked16* vertArms,
                   const CrossArmPacked16* horizArms, u8 mode, u32* scratch);
void Ref_RegionSum_Alloc(u32* out, const DisparityMap16* map, const CrossArmPacked16* vertArms,
                         const CrossArmPacked16* horizArms, u8 mode);
void Ref_RecordRegionSum(u64* out, const DisparityMap16* map, const CrossArmRecord* records,
                         u8 mode);

void Ref_RegionCount(u32* out, const DisparityMap16* map, const CrossArmPacked16* vertArms,
                     const CrossArmPacked16* horizArms, u8 mode);
void Ref_RegionCount16(u16* out, const DisparityMap16* map, const CrossArmPacked16* vertArms,
                       const CrossArmPacked16* horizArms, u8 mode, u16* scratch);
void Ref_RegionCount16_Alloc(u16* out, const DisparityMap16* map, const CrossArmPacked16* vertArms,
                             const CrossArmPacked16* horizArms, u8 mode);
void Ref_RecordRegionCount(u64* out, const DisparityMap16* map, const CrossArmRecord* records,
                           u8 mode);

void Ref_RegionArea(u32* out, const CrossArmPacked16* vertArms, const CrossArmPacked16* horizArms,
                    u32* scratch);
void Ref_RegionArea_Alloc(u32* out, const CrossArmPacked16* vertArms,
                          const CrossArmPacked16* horizArms);
void Ref_RecordRegionArea(u64* out, const CrossArmRecord* records);

/// Truncated quotients, 0 for a count of 0. `out` may be the 16-bit `counts`.
void Ref_RegionMean(u16* out, const u32* sums, const u16* counts);
void Ref_RegionMean64(u16* out, const u64* sums, const u64* counts);

/// The mean and the number of the values that are neither `kDispNone` nor `kDispFill`.
void Ref_RegionSumCount(u16* mean, u16* count, const DisparityMap16* map,
                        const CrossArmPacked16* vertArms, const CrossArmPacked16* horizArms,
                        u32* sumScratch, u16* countScratch);

// The steps. Entry n of a prefix table sums the first n samples of its row or column, so a row
// table has one more column than the plane, and a column table one more row.

/// The row table of the number of counted pixels.
void Ref_RowPrefixCount(u16* out, const DisparityMap16* map, u8 mode);

/// The row table of the values other than `skip`.
void Ref_RowPrefixSkip16s(u64* table, const i16* plane, i16 skip);

/// Sums over each pixel's horizontal arms, modulo the table's width.
void Ref_ArmSumH(u16* out, const u16* rowPrefix, const CrossArmPacked16* horizArms);
void Ref_ArmSumH(u32* out, const u32* rowPrefix, const CrossArmPacked16* horizArms);
void Ref_RecordArmSumH(u64* out, const u64* rowPrefix, const CrossArmRecord* records);

/// The same over its vertical arms.
void Ref_ArmSumV(u16* out, const u16* colPrefix, const CrossArmPacked16* vertArms);
void Ref_ArmSumV(u32* out, const u16* colPrefix, const CrossArmPacked16* vertArms);
void Ref_ArmSumV(u32* out, const u32* colPrefix, const CrossArmPacked16* vertArms);
void Ref_RecordArmSumV(u64* out, const u64* colPrefix, const CrossArmRecord* records);

/// The number of pixels on each pixel's horizontal arms.
void Ref_ArmSpan(u32* out, const CrossArmPacked16* horizArms);
void Ref_RecordSpan(u64* out, const CrossArmRecord* records);

}  // namespace rq
