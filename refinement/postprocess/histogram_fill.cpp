#include "refinement/postprocess/histogram_fill.h"

namespace rq {
namespace {

WindowReach Grown(WindowReach reach) {
  reach.x += Sm_Params_Get()->histFillGrowW;
  reach.y += Sm_Params_Get()->histFillGrowH;
  return reach;
}

bool HasDonor(ConstPlane16 map) {
  return std::any_of(map.data, map.Row(map.height), [](u16 value) { return value < kDispNone; });
}

void FillInOrder(u16* out, const u16* in, const u8* guide, ScanOrder order) {
  const SmParams& params = *Sm_Params_Get();
  CopyMap(out, in);
  if (params.histFillPasses == 0) return;

  HistogramFiller filler(out, guide, order);
  const WindowReach firstReach{params.histFillWindowW, params.histFillWindowH};
  WindowReach reach = firstReach;
  for (int pass = 0; pass < params.histFillPasses && filler.HasHoles(); ++pass) {
    filler.FillByColour(reach);
    reach = Grown(reach);
  }
  filler.FillFromNearest(firstReach);
}

}  // namespace

ColourTolerance HistogramTolerance() {
  const SmParams& params = *Sm_Params_Get();
  const auto allowedAt = [&](u16 weight) {
    return weight == 0 ? kAnyColour.luma : params.histFillColourLimit / weight;
  };
  return {allowedAt(params.histFillWeightLuma), allowedAt(params.histFillWeightChroma)};
}

u16 FindNearestMode(ModeFinder& finder, ConstPlane16 map, ConstPlane8 guide, int x, int y,
                    WindowReach reach) {
  for (size_t searched = 0;; reach = Grown(reach)) {
    const PixelWindow window = PixelWindow::Around(map, x, y, reach);
    if (window.PixelCount() <= searched) return kDispNone;
    const u16 mode = finder.Find({map, guide, kAnyColour}, window, {});
    if (mode != kDispNone) return mode;
    searched = window.PixelCount();
  }
}

HistogramFiller::HistogramFiller(DisparityMap16* map, const u8* guide, ScanOrder order)
    : map_(WorkingPlane(map)), guide_(WorkingPlane(guide)) {
  for (u16 y = 0; y < map_.height; ++y) {
    ForEachHole(map_, y, [&](u16 x) { holes_.push_back({x, y}); });
  }
  if (order == ScanOrder::kFromBottomRight) std::reverse(holes_.begin(), holes_.end());
}

template <typename ValueOf>
void HistogramFiller::Visit(const ValueOf& valueOf) {
  for (const Hole hole : holes_) map_.At(hole.x, hole.y) = valueOf(hole.x, hole.y);
  std::erase_if(holes_, [&](Hole hole) { return map_.At(hole.x, hole.y) != kDispNone; });
}

void HistogramFiller::FillByColour(WindowReach reach) {
  const Donors donors{map_, guide_, HistogramTolerance()};
  Visit([&](int x, int y) {
    return finder_.Find(donors, PixelWindow::Around(map_, x, y, reach), ColourAt(guide_, x, y));
  });
}

void HistogramFiller::FillFromNearest(WindowReach firstReach) {
  if (!HasDonor(map_)) return;
  Visit([&](int x, int y) { return FindNearestMode(finder_, map_, guide_, x, y, firstReach); });
}

void Ref_HistogramFill(DisparityMap16* out, const DisparityMap16* in, const u8* guide) {
  if (Sm_Params_Get()->dispDirection == 1) {
    Ref_HistogramFill_Scan(out, in, guide);
  } else {
    FillInOrder(out, in, guide, ScanOrder::kFromBottomRight);
  }
}

void Ref_HistogramFill_Scan(DisparityMap16* out, const DisparityMap16* in, const u8* guide) {
  FillInOrder(out, in, guide, ScanOrder::kFromTopLeft);
}

}  // namespace rq
