/*
 * Builds colour and census costs as two separate 8-bit volumes and fuses them entry by entry into
 * 16-bit costs. The plain and wide builders of a measure share one routine and differ in the
 * number of extra right columns they pass on. The combined build copies the left image to the
 * workspace first, because both measures then read the left view from there.
 */
#include "matching/variants/separate_costs.h"

#include <memory>
#include <numeric>

#include "matching/cost_volume.h"
#include "matching/pixel_costs.h"

namespace rq {
namespace {

void BuildCensusCosts(CostVolume8* out, const u8* imageLeft, const u8* imageRight,
                      int extraColumns) {
  const auto table = std::make_unique<CostTable>();
  // Each row of the table holds 0, 1, 2 and so on, so a lookup returns the census index unchanged
  // whatever the row: index 37 gives 37.
  for (auto& byCensus : *table) std::iota(byCensus.begin(), byCensus.end(), 0);
  BuildPixelCosts(out, imageLeft, imageRight, extraColumns, *table);
}

}  // namespace

void Sm_AdCost_Build(CostVolume8* out, const u8* imageLeft, const u8* imageRight) {
  BuildAdCosts(out, imageLeft, imageRight, 0);
}

void Sm_AdCost_BuildWide(CostVolume8* out, const u8* imageLeft, const u8* imageRight) {
  BuildAdCosts(out, imageLeft, imageRight, Sm_Params_Get()->extraWidth);
}

void Sm_AdCost_Dispatch(CostVolume8* out, const u8* imageLeft, const u8* imageRight) {
  const auto build = Sm_Params_Get()->extraWidth != 0 ? Sm_AdCost_BuildWide : Sm_AdCost_Build;
  build(out, imageLeft, imageRight);
}

void Sm_CensusCost_Build(CostVolume8* out, const u8* imageLeft, const u8* imageRight) {
  BuildCensusCosts(out, imageLeft, imageRight, 0);
}

void Sm_CensusCost_BuildWide(CostVolume8* out, const u8* imageLeft, const u8* imageRight) {
  BuildCensusCosts(out, imageLeft, imageRight, Sm_Params_Get()->extraWidth);
}

void Sm_CensusCost_Dispatch(CostVolume8* out, const u8* imageLeft, const u8* imageRight) {
  const bool wide = Sm_Params_Get()->extraWidth != 0;
  (wide ? Sm_CensusCost_BuildWide : Sm_CensusCost_Build)(out, imageLeft, imageRight);
}

void Sm_Cost_Fuse16(u16* fused, const u8* census, const u8* ad, size_t count) {
  const SmWorkspace& tables = *Sm_Workspace_Get();
  // Both measures are u8, so swapping them here would still compile.
  for (size_t i = 0; i < count; ++i) fused[i] = FusedCost(tables, census[i], ad[i]);
}

void Sm_CostVolume_Build16(CostVolume16* volLeft, const u8* imageLeft, const u8* imageRight,
                           u8* scratch) {
  Sm_GuideImage_Copy(imageLeft);
  const u8* guide = Sm_Workspace_Get()->guideImage;
  CostVolume8* ad = scratch;
  // `scratch` must hold twice `VolumeEntries()` bytes, and both halves must stay intact until the
  // fusing is done.
  CostVolume8* census = scratch + VolumeEntries();
  Sm_AdCost_Dispatch(ad, guide, imageRight);
  Sm_CensusCost_Dispatch(census, guide, imageRight);
  ForEachRow([&](int y) {
    const size_t row = y * RowEntries();
    Sm_Cost_Fuse16(volLeft + row, census + row, ad + row, RowEntries());
  });
}

}  // namespace rq
