/*
 * Reads maps at fractional positions, and fits a map or guide to the output stage. A coordinate
 * function places an index of the doubled axis on the original one, and a sampler mixes the four
 * samples around such a point. One invalid sample among them would spoil the mix, so the nearest
 * is then taken whole.
 */
#include "refinement/variants/map_sampling.h"

#include <algorithm>
#include <cmath>

#include "base/disparity.h"
#include "image/variants/rgb_conversions.h"
#include "refinement/output/resample.h"

namespace rq {
namespace {

f64 Mix(f64 from, f64 to, f64 fraction) { return std::fma(1 - fraction, from, fraction * to); }

template <typename T>
T SampleBilinear(const T* map, u16 width, T invalid, f64 x, f64 y) {
  const auto at = [&](f64 column, f64 row) {
    return map + Area(width, static_cast<size_t>(row)) + static_cast<size_t>(column);
  };
  const T* upper = at(x, y);
  const T* lower = upper + width;
  if (std::count(upper, upper + 2, invalid) + std::count(lower, lower + 2, invalid) > 0) {
    // Adding a half before truncation rounds to the nearest: 2.25 reads column 2 and 2.5 reads
    // column 3. The result can itself be `invalid`.
    return *at(x + 0.5, y + 0.5);
  }
  const f64 fx = x - std::trunc(x);
  const f64 fy = y - std::trunc(y);
  return static_cast<T>(Mix(Mix(upper[0], upper[1], fx), Mix(lower[0], lower[1], fx), fy));
}

}  // namespace

// Indexes 0, 1, 2 give -0.25, 0.25, 0.75, and the last gives the width less 0.75. Both ends lie
// outside the samplers' range, so callers must limit them first.
f64 Ref_UpsampleCoord(i32 i) { return (i + 0.5) * 0.5 - 0.5; }

f64 Ref_ConfUpsampleCoord(i32 i) { return Ref_UpsampleCoord(i); }

u16 Ref_SampleBilinear16u(const u16* map, u16 width, u16 invalid, f64 x, f64 y) {
  return SampleBilinear(map, width, invalid, x, y);
}

u16 Ref_ConfSampleBilinear16u(const u16* map, u16 width, u16 invalid, f64 x, f64 y) {
  return Ref_SampleBilinear16u(map, width, invalid, x, y);
}

u8 Ref_SampleBilinear8u(const u8* map, u16 width, u8 invalid, f64 x, f64 y) {
  return SampleBilinear(map, width, invalid, x, y);
}

void Ref_Map16_Fit2x(u16* dst, u16 dstW, u16 dstH, const u16* src, u16 srcW, u16 srcH) {
  if (dstW == srcW && dstH == srcH) {
    std::copy_n(src, Area(srcW, srcH), dst);
  } else {
    // The destination's size is not passed on, so `dst` must hold twice `srcW` by twice `srcH`,
    // whatever `dstW` and `dstH` say.
    Ref_Upsample2x16uSerial(dst, src, srcW, srcH, kDispNone);
  }
}

void Ref_GuideToRgb(u8* rgb, const u8* planes, u16 width, u16 height) {
  Img_Yuv444ToRgb24ViaLuma(rgb, planes, width, height);
}

}  // namespace rq
