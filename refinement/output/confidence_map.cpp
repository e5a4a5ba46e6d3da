/*
 * Packs each refined disparity with a level that tells how well the map before refinement matches
 * a smoothed copy of the refined one. Smoothing runs at the input size, where the guide has its
 * pixels; then all three maps are doubled, warped and filled, and compared pixel by pixel at the
 * output size. `out` holds the warped refined map until the last step adds the levels in place.
 */
#include "refinement/output/confidence_map.h"

#include <algorithm>
#include <array>

#include "base/arithmetic.h"
#include "base/disparity.h"
#include "base/parallel.h"
#include "base/simd.h"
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
  // `Dtf_Apply` is not handed the guide, so `Dtf_Prepare` must have run for this image first.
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

/// The smaller over the larger; two zeros agree like any other equal values.
template <typename D>
HWY_INLINE auto Agreement(D d, const u16* a, const u16* b) {
  const hn::RebindToSigned<D> ints;
  const auto first = hn::ConvertTo(d, LoadWidened(ints, a));
  const auto second = hn::ConvertTo(d, LoadWidened(ints, b));
  const auto one = hn::Set(d, 1.0f);
  // Both branches of the selection are computed, so the floor of 1 keeps two zeros from dividing
  // by zero. It changes no other pair of whole numbers: 0 and 5 still give 0, and 92 and 100 give
  // 0.92.
  const auto larger = hn::Max(hn::Max(first, second), one);
  return hn::IfThenElse(hn::Eq(first, second), one, hn::Div(hn::Min(first, second), larger));
}

void Ref_ConfidenceLevel_Rows(ConfidenceDisparity16* out, const u16* smoothed, const u16* refined,
                              const u16* preRefine, u32 width, int firstRow, int lastRow,
                              f32 threshold) {
  // Six levels are spread over the ratios from `threshold` to 1; a threshold of 0.7 gives 20
  // levels per unit of ratio.
  const f64 levelsPerRatio = static_cast<f32>((kTopLevel - 1) / (1.0 - threshold));
  const size_t first = Area(width, firstRow);
  ForEachVector<f64>(static_cast<int>(width) * (lastRow - firstRow), [&](auto d, int offset) {
    const hn::Rebind<f32, decltype(d)> floats;
    const hn::Rebind<i32, decltype(d)> ints;
    const hn::Rebind<u16, decltype(d)> words;
    const size_t i = first + offset;
    const auto ratio = hn::PromoteTo(d, Agreement(floats, smoothed + i, preRefine + i));
    const auto drop = hn::Mul(hn::Sub(hn::Set(d, 1), ratio), hn::Set(d, levelsPerRatio));
    // At that threshold a ratio of 0.92 drops 1.6 from 7 and leaves 5.4, which the conversion to
    // integers cuts to 5. Level 7 therefore needs equal values.
    const auto level = hn::IfThenZeroElse(hn::Lt(ratio, hn::Set(d, threshold)),
                                          hn::Sub(hn::Set(d, kTopLevel), drop));
    const auto bits =
        hn::ShiftLeft<kConfidenceShift>(hn::DemoteTo(words, hn::DemoteTo(ints, level)));
    // The level is added without masking, so `refined` must stay below 8192 or it would carry into
    // the level's bits. Level 5 on disparity 100 gives 40960 + 100 = 41060.
    hn::StoreU(hn::Add(hn::LoadU(words, refined + i), bits), words, out + i);
  });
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
  // Entry i of `halves` ends up in entry i of `warped`, so the two lists must keep the same order.
  const std::array<const u16*, 3> halves = {preRefine, refined, smoothed.data()};
  const std::array<u16*, 3> warped = {outPreRefine.data(), out, outSmoothed.data()};
  for (size_t i = 0; i < halves.size(); ++i) {
    // `doubled` is scratch space shared by the three maps, so this loop has to stay serial.
    Ref_Upsample2x16u(doubled.data(), halves[i], width, height, kDispNone);
    warp(warped[i], doubled.data());
  }
  // Filling depends on reading order within a map, so the work is split by map and not by rows.
  ParallelFor(0, warped.size(), [&](int i) { Ref_HoleFill3x3(warped[i], outWidth, outHeight); });

  Ref_ConfidenceLevel_Run(out, outSmoothed.data(), out, outPreRefine.data(), outWidth, outHeight,
                          kLeastAgreement);
}

}  // namespace rq
