/*
 * Runs single stages of two ways to fill holes. For the vote fill, it turns region counts into
 * percentages and then counts the holes by percentage. For the histogram fill, it collects the
 * disparities in a window around a pixel, takes the fullest bin and writes that to the pixel, or
 * runs a pass over the whole map. Map sizes come from the shared parameters, which must match the
 * buffers passed in.
 */
#include "refinement/variants/fill_steps.h"

#include "refinement/postprocess/histogram_fill.h"

namespace rq {
namespace {

void CountHoles(u64* hist, u64* total, const u16* map, const u8* share, const u64* counts,
                u64 fewestVoters) {
  std::fill_n(hist, kShareBins, 0);
  *total = 0;
  for (size_t i = 0; i < Sm_Params_Get()->pixelCount; ++i) {
    if (map[i] != kDispNone || counts[i] < fewestVoters) continue;
    // The share indexes `hist` unchecked, so at a counted hole it must be below `kShareBins`.
    ++hist[share[i]];
    ++*total;
  }
}

/// A black image of the working size, all of whose rows are one.
class BlankGuide {
 public:
  ConstPlane8 View() const {
    // With a stride of 0, each y reads the same bytes. The view points into this object and must
    // not outlive it.
    return {row_.data(), Sm_Params_Get()->width, Sm_Params_Get()->height, 0};
  }

 private:
  std::vector<u8> row_ = std::vector<u8>(Sm_Params_Get()->width);
};

u32 BuildHistogram(u32* hist, const Donors& donors, int x, int y, WindowReach reach) {
  std::fill_n(hist, kCodeCount, 0);
  ModeFinder finder;
  const PixelWindow window = PixelWindow::Around(donors.values, x, y, reach);
  u32 counted = 0;
  for (const u16 vote : finder.Collect(donors, window, ColourAt(donors.guide, x, y))) {
    if (vote >= kDispNone) continue;
    ++hist[vote];
    // This is a flag and not a tally: one vote or fifty give 1.
    counted = 1;
  }
  return counted;
}

}  // namespace

void Ref_ValidShare64(u8* share, const u64* area, const u64* counts) {
  const auto shareOf = [](u64 pixels, u64 valid) {
    // A single valid pixel is too weak a basis, so 1 of 4 gives 0 and not 25, while 2 of 8 gives
    // 25.
    return valid >= kFewestCrossVoters ? ValidShare(valid, pixels) : u8{0};
  };
  MapSamples(share, Sm_Params_Get()->pixelCount, shareOf, area, counts);
}

void Ref_HoleHistogram64(u64 hist[kShareBins], u64* total, const DisparityMap16* map,
                         const u8* share, const u64* counts) {
  CountHoles(hist, total, map, share, counts, 1);
}

void Ref_HoleHistogram64_Min2(u64 hist[kShareBins], u64* total, const DisparityMap16* map,
                              const u8* share, const u64* counts) {
  CountHoles(hist, total, map, share, counts, kFewestCrossVoters);
}

u16 Ref_Histogram_ArgMax(const u32 hist[kCodeCount]) {
  // The first maximum wins, so ties go to the smaller disparity: counts 0, 3, 3 give 1. An empty
  // histogram would give 0, a real disparity, and so needs the test below.
  const u32* fullest = std::max_element(hist, hist + kCodeCount);
  if (*fullest == 0) return kDispNone;
  return fullest - hist;
}

u32 Ref_ColourHistogram_Build(u32 hist[kCodeCount], const DisparityMap16* dispAtPixel,
                              const u8* guideAtPixel, u16 a, u16 b, u16 x, u16 y) {
  // The pointers address the pixel itself, and the planes around it are found from x and y, which
  // must therefore be its true position.
  const Donors donors{WorkingPlaneAround(dispAtPixel, x, y), WorkingPlaneAround(guideAtPixel, x, y),
                      HistogramTolerance()};
  return BuildHistogram(hist, donors, x, y, {a, b});
}

u32 Ref_PlainHistogram_Build(u32 hist[kCodeCount], const DisparityMap16* dispAtPixel, u16 a, u16 b,
                             u16 x, u16 y) {
  const BlankGuide guide;
  return BuildHistogram(hist, {WorkingPlaneAround(dispAtPixel, x, y), guide.View(), kAnyColour}, x,
                        y, {a, b});
}

u32 Ref_ColourHistogram_Mode(DisparityMap16* dispAtPixel, const u8* guideAtPixel, u16 a, u16 b,
                             u16 x, u16 y) {
  u32 hist[kCodeCount];
  // On this return the pixel keeps its old value.
  if (Ref_ColourHistogram_Build(hist, dispAtPixel, guideAtPixel, a, b, x, y) == 0) return 1;
  *dispAtPixel = Ref_Histogram_ArgMax(hist);
  return 0;
}

u32 Ref_PlainHistogram_GrowMode(DisparityMap16* dispAtPixel, const u8* /*guideAtPixel*/, u16 a,
                                u16 b, u16 x, u16 y) {
  const BlankGuide guide;
  ModeFinder finder;
  *dispAtPixel =
      FindNearestMode(finder, WorkingPlaneAround(dispAtPixel, x, y), guide.View(), x, y, {a, b});
  return 0;
}

u32 Ref_HistogramFill_Stage(DisparityMap16* map, const u8* guide, u16 a, u16 b, u8 plain) {
  HistogramFiller filler(map, guide, ScanOrder::kFromTopLeft);
  if (plain != 0) {
    // This path does not ask whether holes remain, so its 0 says nothing about them.
    filler.FillFromNearest({a, b});
    return 0;
  }
  filler.FillByColour({a, b});
  return filler.HasHoles();
}

}  // namespace rq
