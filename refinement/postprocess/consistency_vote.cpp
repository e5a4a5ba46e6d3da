#include "refinement/postprocess/consistency_vote.h"

#include "matching/lr_check.h"
#include "matching/workspace.h"
#include "refinement/postprocess/rare_values.h"
#include "refinement/postprocess/speckles.h"

namespace rq {
namespace {

/// Copies row `y` of `left` without the doubtful pixels that share their match, which it flags.
void RejectSharedMatches(u16* __restrict out, u8* __restrict rejected, const u16* left, int y,
                         u16* claims) {
  const SmParams& params = *Sm_Params_Get();
  const int width = params.width;
  const u32 columns = params.dispCount + width;
  const u8 trusted = params.uniquenessConfidenceMax;
  const u16* winners = WorkingPlane(Sm_Workspace_Get()->sgmWtaLeft).Row(y);
  const u8* confidence = WorkingPlane(Sm_Workspace_Get()->matchConfidence).Row(y);
  // Matches outside the right image get a last counter, which stays 0.
  const auto matchOf = [=, count = params.dispCount](int x) {
    return std::min<u32>(count + x - winners[x], columns);
  };

  std::fill_n(claims, columns + 1, 0);
  for (int x = 0; x < width; ++x) claims[matchOf(x)] += left[x] != kDispNone;
  claims[columns] = 0;
  for (int x = 0; x < width; ++x) rejected[x] = claims[matchOf(x)] > 1;
  for (int x = 0; x < width; ++x) {
    rejected[x] &= (left[x] != kDispNone) & (confidence[x] < trusted);
    out[x] = rejected[x] ? u16{kDispNone} : left[x];
  }
}

/// Copies `in` to `out` without the values for which `keeps(value, tally of its region)` is false.
template <typename Arms, typename Keeps>
void VoteOut(u16* out, const u16* in, RegionTallies<Arms>& regions, const Keeps& keeps) {
  regions.Tally(in, kInvalidNone);
  ForEachRow([&](int y) {
    const Plane16 voted = WorkingPlane(out);
    const u16* values = WorkingPlane(in).Row(y);
    const Keeps rule = keeps;
    for (int x = 0; x < voted.width; ++x) {
      const u16 value = values[x];
      const bool kept = value != kDispNone && rule(value, regions.At(x, y));
      voted.At(x, y) = kept ? value : u16{kDispNone};
    }
  });
}

/// How far a value may be from the mean of a region of `area` pixels.
u32 AllowedDeviation(const SmParams& params, u64 area) {
  if (params.outlierDeviationMin >= params.outlierDeviationMax) return params.outlierDeviationMin;
  const u16 scaled = u32{params.outlierSupportScale} * params.outlierDeviationMax / area;
  return std::clamp(scaled, params.outlierDeviationMin, params.outlierDeviationMax);
}

/// The percentage of a region of `area` pixels that must be valid to support `value`.
u32 NeededPercent(const SmParams& params, u16 value, u64 area) {
  if (value > params.supportValueLimit && area > params.supportCountRef / 2u) {
    return params.supportPercentHigh;
  }
  if (params.supportPercentMin >= params.supportPercentMax) return params.supportPercentMin;
  const u16 scaled = DivideOrZero<u64>(area * params.supportPercentMax, params.supportCountRef);
  return std::clamp<u16>(scaled, params.supportPercentMin, params.supportPercentMax);
}

}  // namespace

void RejectAmbiguousMatches(const DisparityMap16* left, const DisparityMap16* right, bool lenient) {
  const SmParams& params = *Sm_Params_Get();
  const SmWorkspace& work = *Sm_Workspace_Get();
  ThreadScratch<u16> claims(params.dispCount + params.width + 1);
  ForEachRow([&](int y) {
    RejectSharedMatches(WorkingPlane(work.labelsA).Row(y), WorkingPlane(work.maskPlane0).Row(y),
                        WorkingPlane(left).Row(y), y, claims.Mine());
    std::fill_n(WorkingPlane(work.maskPlane1).Row(y), params.width, 0);
  });
  const auto check = lenient ? Sm_LrCheckLenient : Sm_LrCheck;
  check(work.labelsB, work.maskPlane1, left, right, /*scaled=*/1, kMatchAtMinusDisparity);
  Ref_InvalidCodes_Fold(work.labelsB, work.labelsA, kInvalidNone);
}

template <typename Arms>
void VoteOutOutliers(DisparityMap16* out, const DisparityMap16* in, RegionTallies<Arms>& regions) {
  const SmParams& params = *Sm_Params_Get();
  VoteOut(out, in, regions, [&params](u16 value, const auto& region) {
    return AbsDiff(value, region.Mean()) <= AllowedDeviation(params, region.area);
  });
}

template <typename Arms>
void VoteOutUnsupported(DisparityMap16* out, const DisparityMap16* in, RegionTallies<Arms>& regions,
                        RangeEnd rangeEnd) {
  const SmParams& params = *Sm_Params_Get();
  const int suspect = rangeEnd == RangeEnd::kNeedsMoreSupport
                          ? (params.dispCount - 1) * params.subpixelScale
                          : kDispNone;
  VoteOut(out, in, regions, [&params, suspect](u16 value, const auto& region) {
    const u32 percent =
        value == suspect ? params.supportPercentBorder : NeededPercent(params, value, region.area);
    return region.count >= percent * region.area / 100;
  });
}

template void VoteOutOutliers(DisparityMap16*, const DisparityMap16*, RegionTallies<RecordArms>&);
template void VoteOutUnsupported(DisparityMap16*, const DisparityMap16*, RegionTallies<RecordArms>&,
                                 RangeEnd);

void OrientVotedMaps(const DisparityMap16* voted) {
  const SmParams& params = *Sm_Params_Get();
  const SmWorkspace& work = *Sm_Workspace_Get();
  Ref_Disparity_Orient(work.labelsA, work.labelsA, params.width, params.height, 0);
  Ref_Disparity_Orient(work.labelsB, work.labelsB, params.width, params.height, 0);
  Ref_Disparity_Orient(work.dispWork, voted, params.width, params.height, 0);
}

void Ref_ConsistencyVote(DisparityMap16* out, const DisparityMap16* left,
                         const DisparityMap16* right, const CrossArmPacked16* vertArms,
                         const CrossArmPacked16* horizArms) {
  const SmWorkspace& work = *Sm_Workspace_Get();
  RegionTallies regions(PackedArms{vertArms, horizArms});
  RejectAmbiguousMatches(left, right, Sm_Params_Get()->lrCheckLenient != 0);
  VoteOutOutliers(work.dispWork, work.labelsB, regions);
  VoteOutUnsupported(work.dispWork, work.dispWork, regions, RangeEnd::kNeedsMoreSupport);
  Ref_RareValues_Remove(work.dispWork);
  RemoveIsolatedPixels(out, work.dispWork);
  OrientVotedMaps(out);
}

}  // namespace rq
