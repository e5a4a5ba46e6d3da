/*
 * Picks disparities from plane-major costs and rewrites the costs of pixels where a selection
 * failed. Selection and refinement copy the planes to pixel-major order, then run the shared
 * winner routines over one long list of pixels. The hinting functions differ only in how they
 * choose between a hole's neighbours; their common loop copies the volume and sets one cost per
 * hinted hole, so that a later selection leans towards that index.
 */
#include "matching/variants/plane_selection.h"

#include <algorithm>
#include <iterator>

#include "matching/first_selection.h"
#include "matching/variants/volume_selection.h"
#include "matching/winners.h"
#include "matching/workspace.h"

namespace rq {
namespace {

/// How far a hinted cost lies below the pixel's smallest.
constexpr int kHintMargin = 255;

/// All pixels of a pixel-major volume as one list.
ConstPlane16 AllPixels(const Buffer<CostVolume16>& volume) {
  return {volume.data(), Sm_Params_Get()->dispCount, static_cast<int>(Sm_Params_Get()->pixelCount)};
}

/// `RefineWinners` with the given interpolation, if any.
template <typename... Interpolate>
void RefinePlanes(DisparityMap16* disp, const u16* index, const CostPlanes16* cost,
                  const Interpolate&... interpolate) {
  RefineWinners(disp, index, AllPixels(PixelMajorCopy(cost)), Sm_Params_Get()->subpixelScale,
                LargestCode(), interpolate...);
}

u16 FirstValid(auto begin, auto end) {
  const auto found = std::find_if(begin, end, [](u16 value) { return value != kDispNone; });
  return found == end ? u16{kDispNone} : *found;
}

/// Whether index `a` stands for a smaller disparity than `b`.
bool IsMoreDistant(u16 a, u16 b) { return Sm_Params_Get()->dispDirection == 1 ? a < b : a > b; }

/// `choose(left, right)` picks the hinted index, or `kDispNone`, from a hole's valid neighbours.
template <typename Choose>
void HintHoles(CostPlanes16* out, const CostPlanes16* cost, const u16* index,
               const Choose& choose) {
  std::copy_n(cost, VolumeEntries(), out);
  const ConstPlane16 map = WorkingPlane(index);
  for (int y = 0; y < map.height; ++y) {
    for (int x = 0; x < map.width; ++x) {
      // Holes are read from `index`, which is not changed here, so a hint does not spread from one
      // hole to the next.
      if (map.At(x, y) != kDispNone) continue;
      const u16 hint = choose(Sm_Row_NearestValidLeft(map.Row(y), x),
                              Sm_Row_NearestValidRight(map.Row(y), x, map.width));
      // Also drops the answer `kDispNone`, which therefore must not be below `dispCount`.
      if (hint >= Sm_Params_Get()->dispCount) continue;
      const int least = Sm_CostPlanes_Min(&WorkingPlane(cost).At(x, y));
      // A least cost of 300 puts 45 at the hinted index; one of 100 would fall below zero and
      // gives 0.
      WorkingPlane(out).Channel(hint).At(x, y) = std::max(least - kHintMargin, 0);
    }
  }
}

}  // namespace

void Sm_Planes_Wta(u16* index, u16* bestCost, const CostPlanes16* cost) {
  FindWinners({index, bestCost}, AllPixels(PixelMajorCopy(cost)), ConfiguredIndexOrder());
}

u16 Sm_Planes_Second(const CostPlanes16* first, u16 winner) {
  return Sm_CostVector16_Second(first, winner, Sm_Params_Get()->pixelCount);
}

void Sm_Planes_SubpixelParabola(DisparityMap16* disp, const u16* index, const CostPlanes16* cost) {
  RefinePlanes(disp, index, cost, [](Minimum minimum, int scale) {
    // At least 1, so that three equal costs do not divide by zero.
    const int curvature = std::max(minimum.before + minimum.after - 2 * minimum.at, 1);
    // Adding the curvature to the numerator adds one half. For costs 30, 10, 20 at index 5 and
    // scale 16, the curvature is 30, the fraction 190 / 60 or about 3.17, and the code about 83.17
    // before conversion.
    const f32 fraction =
        f32((minimum.before - minimum.after) * scale + curvature) / f32(2 * curvature);
    return SaturateCast<int>(f32(scale * minimum.index) + fraction);
  });
}

void Sm_Planes_SubpixelFit(DisparityMap16* disp, const u16* index, const CostPlanes16* cost) {
  RefinePlanes(disp, index, cost);
}

void Sm_Planes_SubpixelLinear(DisparityMap16* disp, const u16* index, const CostPlanes16* cost) {
  RefinePlanes(disp, index, cost, [](Minimum minimum, int scale) {
    return InterpolateByRatio(minimum, scale, [](f64 ratio) { return ratio / 2; });
  });
}

void Sm_Planes_Subpixel(DisparityMap16* disp, const u16* index, const CostPlanes16* cost) {
  const SmParams& params = *Sm_Params_Get();
  switch (params.subpixelMethod) {
    case kSubpixelParabola:
      return Sm_Planes_SubpixelParabola(disp, index, cost);
    case kSubpixelFit:
      return Sm_Planes_SubpixelFit(disp, index, cost);
    case kSubpixelLinear:
      return Sm_Planes_SubpixelLinear(disp, index, cost);
    default:
      // At scale 16, index 5 becomes 80. `kDispNone` stays itself, as a scale of 1 or more cannot
      // bring it below the cap.
      std::transform(index, index + params.pixelCount, disp,
                     [&](u16 k) { return std::min<int>(params.subpixelScale * k, kDispNone); });
  }
}

void Sm_PlanesSelect(DisparityMap16* disp, u16* index, const CostPlanes16* cost) {
  Sm_Planes_Wta(index, nullptr, cost);
  Sm_Planes_Subpixel(disp, index, cost);
}

void Sm_Planes_Confidence(const CostPlanes16* cost) {
  const size_t pixels = Sm_Params_Get()->pixelCount;
  Buffer<u16> index(pixels);
  Buffer<u16> best(pixels);
  Buffer<u16> second(pixels);
  Sm_Planes_Wta(index.data(), best.data(), cost);
  for (size_t pixel = 0; pixel < pixels; ++pixel) {
    // The cost left out is that of the stored left winner and not of the local `index`, so
    // `wtaLeft` must be filled before the call.
    second[pixel] = Sm_Planes_Second(cost + pixel, Sm_Workspace_Get()->wtaLeft[pixel]);
  }
  GradeMatches(best.data(), second.data());
}

u16 Sm_Row_NearestValidLeft(const u16* row, int x) {
  // Dereferencing a reverse iterator reads the element before it, so the search starts at x - 1.
  // At column 0 the range is empty and gives `kDispNone`.
  return FirstValid(std::reverse_iterator(row + x), std::reverse_iterator(row));
}

u16 Sm_Row_NearestValidRight(const u16* row, int x, int width) {
  return FirstValid(row + x + 1, row + width);
}

void Sm_Planes_ZeroInvalid(CostPlanes16* out, const CostPlanes16* cost, const u16* index) {
  const size_t pixels = Sm_Params_Get()->pixelCount;
  // The planes hold the pixels in the same order: with 100 pixels, entry 250 is pixel 50 of plane
  // 2.
  for (size_t i = 0; i < VolumeEntries(); ++i)
    out[i] = index[i % pixels] == kDispNone ? 0 : cost[i];
}

void Sm_Planes_HintNearest(CostPlanes16* out, const CostPlanes16* cost, const u16* index) {
  HintHoles(out, cost, index, [](u16 left, u16 right) {
    // One missing neighbour leaves the other, two leave `kDispNone`, and equal ones give the left.
    // With `dispDirection` 1, left 7 and right 4 give 4.
    return left == kDispNone || (right != kDispNone && IsMoreDistant(right, left)) ? right : left;
  });
}

void Sm_Planes_HintRuns(CostPlanes16* out, const CostPlanes16* cost, const u16* index) {
  HintHoles(out, cost, index, [](u16 left, u16 right) {
    // A missing right neighbour needs no test, since both outcomes are then `kDispNone`.
    return left != kDispNone && IsMoreDistant(right, left) ? right : u16{kDispNone};
  });
}

}  // namespace rq
