/*
 * Averages matching costs over regions described by four arms per pixel. Both aggregate functions
 * build arm records from a guide and pass them plane by plane to AggregatePlane, which counts the
 * valid costs of each region, sums them and divides. The two-view form first shortens the arms for
 * each plane, because a pixel's match moves with the disparity. Ref_CostVolume_BoxFilter stands
 * apart and takes plain box means without arms.
 */
#include "refinement/variants/cross_aggregation.h"

#include "image/variants/box_mean.h"
#include "refinement/variants/region_planes.h"

namespace rq {
namespace {

/// How many columns to the right of a pixel its match in plane `k` lies.
int MatchOffset(i64 k, bool rightView) {
  // With `dispMin` 2 and k = 5 the disparity is 7: left pixel 20 matches right column 13, and
  // right pixel 13 matches left column 20.
  const int disparity = static_cast<int>(Sm_Params_Get()->dispMin + k);
  return rightView ? disparity : -disparity;
}

Buffer<CrossArmRecord> RecordsOf(const u8* guide, u8 mode) {
  Buffer<CrossArmRecord> records(Sm_Params_Get()->pixelCount);
  Ref_CrossRecord_Build(records.data(), guide, mode);
  return records;
}

void AggregatePlane(u16* outVolume, const i16* inVolume, u32 k, const CrossArmRecord* arms,
                    u8 rightView) {
  const SmParams& params = *Sm_Params_Get();
  const size_t start = Area(params.pixelCount, k);
  Buffer<u64> sums(params.pixelCount);
  Buffer<u64> counts(params.pixelCount);
  // Counts and sums must use the same arms and leave out the same costs, or their quotient is no
  // mean. Costs 10, 20 and an invalid one give sum 30, count 2 and mean 15.
  Ref_CrossRegion_CountValid(counts.data(), arms, inVolume + start);
  SumOverRegions(sums.data(), RecordArms{arms}, inVolume + start,
                 [&](i16 cost) -> u64 { return cost == params.outOfRangeCost ? 0 : cost; });
  Ref_AggregatedCost_Normalize(outVolume + start, sums.data(), counts.data(), k, rightView);
}

}  // namespace

void Ref_CrossCostAggregate(u16* outVolume, const i16* inVolume, const u8* guide, u8 mode) {
  // These arms do not depend on the disparity, so one set serves all planes.
  const Buffer<CrossArmRecord> arms = RecordsOf(guide, mode);
  for (u32 k = 0; k < Sm_Params_Get()->dispCount; ++k) {
    AggregatePlane(outVolume, inVolume, k, arms.data(), mode);
  }
}

void Ref_CrossCostAggregateTwoView(u16* outVolume, const i16* inVolume, const u8* guideLeft,
                                   const u8* guideRight, u8 mode) {
  // Each guide is recorded as its own view whatever `mode` is; `mode` only selects which view's
  // costs are aggregated.
  const Buffer<CrossArmRecord> leftArms = RecordsOf(guideLeft, 0);
  const Buffer<CrossArmRecord> rightArms = RecordsOf(guideRight, 1);
  Buffer<CrossArmRecord> arms(leftArms.size());
  for (u32 k = 0; k < Sm_Params_Get()->dispCount; ++k) {
    // Overwrites the arms of the previous plane, so each plane must be aggregated before the next
    // intersection.
    Ref_CrossArms_IntersectViews(arms.data(), leftArms.data(), rightArms.data(), k, mode);
    AggregatePlane(outVolume, inVolume, k, arms.data(), mode);
  }
}

void Ref_CrossRegion_CountValid(u64* counts, const CrossArmRecord* arms, const i16* plane) {
  const i16 invalid = Sm_Params_Get()->outOfRangeCost;
  // Each valid cost contributes 1, so the region sum is a count.
  SumOverRegions(counts, RecordArms{arms}, plane,
                 [invalid](i16 cost) -> u64 { return cost != invalid; });
}

void Ref_AggregatedCost_Normalize(u16* out, const u64* sums, const u64* counts, u32 k,
                                  u8 rightView) {
  const SmParams& params = *Sm_Params_Get();
  const Plane16 means = WorkingPlane(out);
  const int offset = MatchOffset(k, rightView);
  const bool allMatched = !rightView && params.extraWidth != 0;
  ForEachRow([&](int y) {
    for (int x = 0; x < means.width; ++x) {
      const size_t i = Area(means.width, y) + x;
      // The count is tested first and guards the division below against zero.
      const bool known = counts[i] != 0 && (allMatched || means.Contains(x + offset, y));
      // The integer division drops the fraction: 47 over 6 gives 7.
      out[i] = known ? sums[i] / counts[i] : params.outOfRangeCost;
    }
  });
}

void Ref_CrossArms_IntersectViews(CrossArmRecord* out, const CrossArmRecord* leftArms,
                                  const CrossArmRecord* rightArms, i64 k, u8 rightView) {
  const auto own = WorkingPlane(rightView ? rightArms : leftArms);
  const auto other = WorkingPlane(rightView ? leftArms : rightArms);
  const int offset = MatchOffset(k, rightView);
  ForEachRow([&](int y) {
    for (int x = 0; x < own.width; ++x) {
      // A pixel whose match falls outside the other view keeps its own arms in full.
      CrossArmRecord arms = own.At(x, y);
      if (other.Contains(x + offset, y)) {
        const CrossArmRecord& match = other.At(x + offset, y);
        // The shorter arm wins in each direction: left arms of 9 and 4 give 4, so the region stays
        // within the reach of both pixels.
        arms =
            CrossArmRecord::Of({std::min(arms.left, match.left), std::min(arms.right, match.right)},
                               {std::min(arms.up, match.up), std::min(arms.down, match.down)});
      }
      // `out` must not be the other view's records, which are still read at shifted columns.
      WorkingPlane(out).At(x, y) = arms;
    }
  });
}

void Ref_CostVolume_BoxFilter(u8* out, const u8* in) {
  const SmParams& params = *Sm_Params_Get();
  for (int k = 0; k < params.dispCount; ++k) {
    // Planes are filtered one by one, so costs of different disparities never mix.
    const size_t start = Area(params.pixelCount, k);
    Img_BoxMean8u(out + start, in + start, params.width, params.height, params.costMeanRadiusX,
                  params.costMeanRadiusY);
  }
}

}  // namespace rq
