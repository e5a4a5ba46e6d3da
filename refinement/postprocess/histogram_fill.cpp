/*
 * Fills the holes of a disparity map in place, first from donors of similar colour in windows that
 * grow with each pass, then from donors of any colour. Holes are listed in scan coordinates, so
 * that one wavefront serves both scan directions, and each visit turns its position back into map
 * coordinates. Each pass ends by listing the remaining holes anew.
 */
#include "refinement/postprocess/histogram_fill.h"

#include "refinement/postprocess/donor_tiles.h"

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

// The copy precedes the early return, so `out` holds the map even without a pass. With a first
// reach of 10, a growth of 5 and three passes, the reaches are 10, 15 and 20; the last step starts
// from 10 again.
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
  // A weight of 0 lifts the limit and avoids a division by zero. A limit of 60 allows a difference
  // of 15 at weight 4.
  const auto allowedAt = [&](u16 weight) {
    return weight == 0 ? kAnyColour.luma : params.histFillColourLimit / weight;
  };
  return {allowedAt(params.histFillWeightLuma), allowedAt(params.histFillWeightChroma)};
}

u16 FindNearestMode(ModeFinder& finder, ConstPlane16 map, ConstPlane8 guide, int x, int y,
                    WindowReach reach) {
  for (size_t searched = 0;; reach = Grown(reach)) {
    const PixelWindow window = PixelWindow::Around(map, x, y, reach);
    // A window that gained no pixels has nothing new to offer. This also ends the loop if the
    // growth is 0.
    if (window.PixelCount() <= searched) return kDispNone;
    const u16 mode = finder.Find({map, guide, kAnyColour}, window, {});
    if (mode != kDispNone) return mode;
    searched = window.PixelCount();
  }
}

HistogramFiller::HistogramFiller(DisparityMap16* map, const u8* guide, ScanOrder order)
    : map_(WorkingPlane(map)), guide_(WorkingPlane(guide)), order_(order), holes_(map_.height) {
  FindHoles();
}

int HistogramFiller::Turned(int index, int count) const {
  return order_ == ScanOrder::kFromTopLeft ? index : count - 1 - index;
}

void HistogramFiller::FindHoles() {
  ForEachRow([&](int y) {
    std::vector<u16>& columns = holes_[Turned(y, map_.height)];
    columns.clear();
    ForEachHole(map_, y, [&](int x) { columns.push_back(Turned(x, map_.width)); });
    // Turning makes the columns fall, but the wavefront needs them rising.
    if (order_ != ScanOrder::kFromTopLeft) std::reverse(columns.begin(), columns.end());
  });
}

bool HistogramFiller::HasHoles() const {
  return std::any_of(holes_.begin(), holes_.end(), [](const auto& row) { return !row.empty(); });
}

void HistogramFiller::FillByColour(WindowReach reach) {
  const Donors donors{map_, guide_, HistogramTolerance()};
  DonorTiles tiles(donors);
  // A finder keeps votes and counts in its members, so each worker needs its own.
  std::vector<ModeFinder> finders(TeamSize());
  // Holes that are filled at the same time share no tile, and neither's search reads the other.
  const int lag = std::max(reach.x + ModeFinder::kGroup, DonorTiles::kSize);
  RunWavefront(holes_, lag, [&](int worker, int column, int row) {
    const int x = Turned(column, map_.width);
    const int y = Turned(row, map_.height);
    const Colour colour = ColourAt(guide_, x, y);
    const PixelWindow window = tiles.Narrow(PixelWindow::Around(map_, x, y, reach), colour);
    const u16 mode = finders[worker].Find(donors, window, colour);
    if (mode == kDispNone) return;
    map_.At(x, y) = mode;
    tiles.Add(x, y, colour);
  });
  // The wavefront reads `holes_` while it runs, so the list may change only afterwards.
  FindHoles();
}

// Runs on one thread in scan order, since a window here can grow past any fixed lag. Without a
// donor, each hole would widen its search in vain.
void HistogramFiller::FillFromNearest(WindowReach firstReach) {
  if (!HasHoles() || !HasDonor(map_)) return;
  ModeFinder finder;
  for (int row = 0; row < map_.height; ++row) {
    const int y = Turned(row, map_.height);
    for (const int column : holes_[row]) {
      const int x = Turned(column, map_.width);
      map_.At(x, y) = FindNearestMode(finder, map_, guide_, x, y, firstReach);
    }
  }
  FindHoles();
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
