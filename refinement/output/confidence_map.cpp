#include "refinement/output/confidence_map.h"

#include <algorithm>
#include <array>

#include "base/arithmetic.h"
#include "base/disparity.h"
#include "base/parallel.h"
#include "refinement/output/neighbour_fill.h"
#include "refinement/output/resample.h"
#include "refinement/solver/domain_transform.h"

namespace rq {
namespace {

constexpr f32 kLeastAgreement = 0.7f;
constexpr ConfidenceLevel kTopLevel = 7;
constexpr int kRowGrain = 16;

/// `kDispNone` is smoothed like any other number.
Buffer<u16> SmoothAlongGuide(const u16* map, const u8* rgb, u32 width, u32 height) {
  const size_t pixels = Area(width, height);
  Buffer<f32> values(pixels);
  ParallelChunks(0, height, kRowGrain, [&](int first, int last) {
    std::copy(map + Area(width, first), map + Area(width, last), &values[Area(width, first)]);
  });
  Dtf_Prepare(rgb, width, height);
  Dtf_Apply(values.data(), width, height);
  Buffer<u16> smoothed(pixels);
  ParallelChunks(0, height, kRowGrain, [&](int first, int last) {
    for (size_t i = Area(width, first); i < Area(width, last); ++i) {
      smoothed[i] = SaturateCast<u16>(values[i]);
    }
  });
  return smoothed;
}

/// Written without branches, so that loops over it vectorise.
int LevelOf(int a, int b, f32 threshold, f64 levelsPerRatio) {
  const int bothZero = int{(a | b) == 0};  // they agree like any other equal values
  const f32 ratio =
      static_cast<f32>(std::min(a, b) + bothZero) / static_cast<f32>(std::max(a, b) + bothZero);
  return int{ratio >= threshold} * static_cast<int>((ratio - 1.0) * levelsPerRatio + kTopLevel);
}

void Ref_ConfidenceLevel_Rows(ConfidenceDisparity16* out, const u16* smoothed, const u16* refined,
                              const u16* preRefine, u32 width, int firstRow, int lastRow,
                              f32 threshold) {
  const f64 levelsPerRatio = static_cast<f32>((kTopLevel - 1) / (1.0 - threshold));
  const size_t end = Area(width, lastRow);
#pragma omp simd
  for (size_t i = Area(width, firstRow); i < end; ++i) {
    const int level = LevelOf(smoothed[i], preRefine[i], threshold, levelsPerRatio);
    out[i] = static_cast<u16>(refined[i] + (level << kConfidenceShift));
  }
}

}  // namespace

void Ref_ConfidenceLevel_Run(ConfidenceDisparity16* out, const u16* smoothed, const u16* refined,
                             const u16* preRefine, u32 width, u32 height, f32 threshold) {
  ParallelChunks(0, height, kRowGrain, [&](int first, int last) {
    Ref_ConfidenceLevel_Rows(out, smoothed, refined, preRefine, width, first, last, threshold);
  });
}

void Ref_ConfidenceMap_Build(ConfidenceDisparity16* out, const u16* preRefine, const u16* refined,
                             const u8* rgb, u32 width, u32 height, const OutputWarp& warp) {
  const Buffer<u16> smoothed = SmoothAlongGuide(refined, rgb, width, height);

  const u32 outWidth = 2 * width;
  const u32 outHeight = 2 * height;
  Buffer<u16> doubled(Area(outWidth, outHeight));
  Buffer<u16> outPreRefine(doubled.size());
  Buffer<u16> outSmoothed(doubled.size());
  const std::array<const u16*, 3> halves = {preRefine, refined, smoothed.data()};
  const std::array<u16*, 3> warped = {outPreRefine.data(), out, outSmoothed.data()};
  for (size_t i = 0; i < halves.size(); ++i) {
    Ref_Upsample2x16u(doubled.data(), halves[i], width, height, kDispNone);
    warp(warped[i], doubled.data());
  }
  ParallelFor(0, warped.size(), [&](int i) { Ref_HoleFill3x3(warped[i], outWidth, outHeight); });

  Ref_ConfidenceLevel_Run(out, outSmoothed.data(), out, outPreRefine.data(), outWidth, outHeight,
                          kLeastAgreement);
}

}  // namespace rq
