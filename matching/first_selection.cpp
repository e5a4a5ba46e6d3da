/*
 * Picks the cheapest disparity of every pixel in both views, checks the left choices against the
 * right ones and grades them. The winners of all rows come first, then the left-right check, then
 * the grading, which reads the checked map. The 8-bit and 16-bit entry points share one template
 * and differ only in the type of the costs.
 */
#include "matching/first_selection.h"

#include <algorithm>

#include "matching/lr_check.h"
#include "matching/winners.h"
#include "matching/workspace.h"

namespace rq {
namespace {

void GradeRow(MatchConfidence8* confidence, const u16* checked, const u16* bestCost,
              const u16* secondCost, const SmParams params) {
  for (int x = 0; x < params.width; ++x) {
    const int best = bestCost[x];
    const int second = secondCost[x];
    const bool low = best < params.confidenceCostMax;
    // A best cost of 0 is divided by as 1. With a minimum ratio of 1.5, costs 10 and 15 are not
    // distinct, but 10 and 16 are.
    const bool distinct = f32(second) / f32(best + (best == 0)) > params.confidenceRatioMin;
    const bool tooClose =
        (params.confidenceGapRule != 0) & (second - best < params.confidenceGapMin);
    const int grade = (checked[x] != kDispNone) * kConfidenceConsistent + low * kConfidenceLowCost +
                      (low & distinct) * kConfidenceDistinct;
    // A low-cost match whose runner-up is too close loses its whole grade, even the part for
    // consistency. A costly match is not subject to this rule and can earn only that part.
    confidence[x] = grade * !(low & tooClose);
  }
}

template <typename Cost>
void SelectFirst(const Cost* volLeft, const Cost* volRight) {
  const SmPlanes& planes = *Sm_Workspace_Get();
  const int width = Sm_Params_Get()->width;
  const IndexOrder order = ConfiguredIndexOrder();
  ForEachRow([&](int y) {
    const size_t row = Area(width, y);
    FindWinners({planes.wtaLeft + row, planes.bestCost + row, planes.secondCost + row},
                CostsOfRow(volLeft, y), order);
    FindWinners({planes.wtaRight + row}, CostsOfRow(volRight, y), order);
    // The check only ever sets mask entries to 1, so marks of an earlier run would survive without
    // this.
    std::fill_n(planes.maskPlane1 + row, width, 0);
  });
  // This has to wait for all rows, because the check scans both complete maps for their largest
  // value before it handles any row.
  Sm_LrCheck(planes.wtaLeftChecked, planes.maskPlane1, planes.wtaLeft, planes.wtaRight,
             /*scaled=*/0, kMatchAtMinusDisparity);
  GradeMatches(planes.bestCost, planes.secondCost);
}

}  // namespace

void Sm_Wta_Select(const CostVolume8* volLeft, const CostVolume8* volRight) {
  SelectFirst(volLeft, volRight);
}

void Sm_Wta_Select16(const CostVolume16* volLeft, const CostVolume16* volRight) {
  SelectFirst(volLeft, volRight);
}

void GradeMatches(const u16* bestCost, const u16* secondCost) {
  const SmParams& params = *Sm_Params_Get();
  const SmPlanes& planes = *Sm_Workspace_Get();
  ForEachRow([&](int y) {
    const size_t row = Area(params.width, y);
    GradeRow(planes.matchConfidence + row, planes.wtaLeftChecked + row, bestCost + row,
             secondCost + row, params);
    std::copy_n(planes.matchConfidence + row, params.width, planes.matchConfidenceCopy + row);
  });
}

}  // namespace rq
