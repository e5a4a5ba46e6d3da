/*
 * Builds the left view's matching costs by turning the fusion of two measures into a lookup table
 * and handing that table to the pixel kernel. The left image first goes through the workspace's
 * guide image, which both the fused and the colour-only volumes then read. The workspace's cost
 * tables must be filled before a build, since the fusion reads them.
 */
#include "matching/cost_volume.h"

#include <algorithm>
#include <memory>
#include <numeric>

#include "image/ycbcr.h"
#include "matching/pixel_costs.h"

namespace rq {
namespace {

std::unique_ptr<CostTable> FusionTable() {
  auto table = std::make_unique<CostTable>();
  for (int level = 0; level < kMeasureLevels; ++level) {
    auto& costs = (*table)[level];
    CostTable::value_type ad;
    ad.fill(level);
    // The row starts as the census distances 0, 1, 2 and so on, and fusing in place turns entry c
    // into the cost of distance c at this colour difference.
    std::iota(costs.begin(), costs.end(), 0);
    Sm_Cost_Fuse(costs.data(), ad.data(), costs.size());
  }
  return table;
}

}  // namespace

void Sm_Cost_Fuse(u8* census, const u8* ad, size_t count) {
  const SmWorkspace& tables = *Sm_Workspace_Get();
  for (size_t i = 0; i < count; ++i) census[i] = FusedCost(tables, census[i], ad[i]);
}

void Sm_GuideImage_Copy(const u8* imageLeft) {
  const SmParams& params = *Sm_Params_Get();
  const size_t pixels = params.pixelCount;
  u8* guide = Sm_Workspace_Get()->guideImage;
  const int keptPlanes = params.channelMode == kColourModeMainOnly ? 1 : kColourPlanes;
  // The fill starts where the copy ended: it covers two planes after a luma-only copy and nothing
  // after a full one.
  std::fill(std::copy_n(imageLeft, keptPlanes * pixels, guide), guide + kColourPlanes * pixels,
            kNeutralChroma);
}

void Sm_CostVolume_Build(CostVolume8* volLeft, const u8* imageLeft, const u8* imageRight,
                         CostVolume8* volAux) {
  Sm_GuideImage_Copy(imageLeft);
  const u8* guide = Sm_Workspace_Get()->guideImage;
  const int extraColumns = Sm_Params_Get()->extraWidth;
  BuildPixelCosts(volLeft, guide, imageRight, extraColumns, *FusionTable());
  if (volAux != nullptr) BuildAdCosts(volAux, guide, imageRight, extraColumns);
}

void BuildAdCosts(CostVolume8* out, const u8* imageLeft, const u8* imageRight, int extraColumns) {
  const auto table = std::make_unique<CostTable>();
  // Each row holds one value throughout, so the census index has no effect on the cost.
  for (int ad = 0; ad < kMeasureLevels; ++ad) (*table)[ad].fill(ad);
  BuildPixelCosts(out, imageLeft, imageRight, extraColumns, *table);
}

}  // namespace rq
