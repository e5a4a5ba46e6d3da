// Matching costs averaged over cross regions (Zhang, Lu and Lafruit 2009) or boxes. A volume is
// `SmParams::dispCount` planes of the working size; plane k has the disparity `dispMin` + k.
#pragma once

#include "refinement/regions/cross_arms.h"

namespace rq {

/// Each cost becomes the mean of those in its region of the planar `guide`, leaving out
/// `SmParams::outOfRangeCost`. `mode` is 1 for the right view and 0 for the left.
void Ref_CrossCostAggregate(u16* outVolume, const i16* inVolume, const u8* guide, u8 mode);

/// The same over regions whose arms fit both a pixel and its match.
void Ref_CrossCostAggregateTwoView(u16* outVolume, const i16* inVolume, const u8* guideLeft,
                                   const u8* guideRight, u8 mode);

/// The number of costs in each pixel's region that are not `SmParams::outOfRangeCost`.
void Ref_CrossRegion_CountValid(u64* counts, const CrossArmRecord* arms, const i16* plane);

/// Plane `k` as `sums` over `counts`. Pixels without a count, or whose match lies outside the other
/// image, get `SmParams::outOfRangeCost`. With extra columns every left pixel has a match.
void Ref_AggregatedCost_Normalize(u16* out, const u64* sums, const u64* counts, u32 k,
                                  u8 rightView);

/// The arms of one view, each cut to that of the pixel's match in plane `k`, if the other view has
/// a record for it.
void Ref_CrossArms_IntersectViews(CrossArmRecord* out, const CrossArmRecord* leftArms,
                                  const CrossArmRecord* rightArms, i64 k, u8 rightView);

/// The box mean of each plane, by `SmParams::costMeanRadiusX` and `SmParams::costMeanRadiusY`.
void Ref_CostVolume_BoxFilter(u8* out, const u8* in);

}  // namespace rq
