// Single pixels in full-range BT.601 YCbCr and in RGB, and the loop that converts a whole image.
#pragma once

#include <algorithm>

#include "base/types.h"
#include "image/bands.h"

namespace rq {

/// The chroma of a pixel without colour.
inline constexpr int kNeutralChroma = 128;

inline constexpr int kRgbChannels = 3;

struct Rgb {
  u8 r, g, b;
};

constexpr u8 ClampToByte(i32 value) { return static_cast<u8>(std::clamp(value, 0, 255)); }

/// Rounds a sum of products with 14-bit coefficients.
constexpr i32 RoundQ14(i32 sum) { return (sum + (1 << 13)) >> 14; }

/// The JFIF matrix. `cb` and `cr` are centred on 0.
constexpr Rgb RgbByMatrix(i32 luma, i32 cb, i32 cr) {
  return {ClampToByte(luma + RoundQ14(22987 * cr)),
          ClampToByte(luma + RoundQ14(-11698 * cr - 5636 * cb)),
          ClampToByte(luma + RoundQ14(29049 * cb))};
}

/// Red and blue by the matrix, then green from the luma equation. It may differ from `RgbByMatrix`
/// in the last unit.
constexpr Rgb RgbViaLuma(i32 luma, i32 cb, i32 cr) {
  const i32 red = luma + RoundQ14(22970 * cr);
  const i32 blue = luma + RoundQ14(29032 * cb);
  const i32 green = RoundQ14(27902 * luma - 8339 * red - 3178 * blue);
  return {ClampToByte(red), ClampToByte(green), ClampToByte(blue)};
}

enum class RgbLayout { kInterleaved, kPlanar };

/// Converts the pixels [first, last) of an image of `pixels` pixels.
template <auto kRule, RgbLayout kLayout>
void ConvertYuv444Pixels(u8* __restrict dst, const u8* __restrict src, size_t pixels, size_t first,
                         size_t last) {
  const size_t pixelPitch = kLayout == RgbLayout::kPlanar ? 1 : kRgbChannels;
  const size_t channelPitch = kLayout == RgbLayout::kPlanar ? pixels : 1;
  for (size_t i = first; i < last; ++i) {
    const Rgb colour =
        kRule(src[i], src[pixels + i] - kNeutralChroma, src[2 * pixels + i] - kNeutralChroma);
    dst[i * pixelPitch] = colour.r;
    dst[i * pixelPitch + channelPitch] = colour.g;
    dst[i * pixelPitch + 2 * channelPitch] = colour.b;
  }
}

/// Converts a `PlanarYuv444` to RGB with `kRule`, one of the two rules above.
template <auto kRule, RgbLayout kLayout>
void ConvertYuv444(u8* dst, const u8* src, int width, int height) {
  if (width <= 0) return;
  ForEachRowBand(height, i64{kRgbChannels} * width, [&](int first, int last) {
    ConvertYuv444Pixels<kRule, kLayout>(dst, src, Area(width, height), Area(width, first),
                                        Area(width, last));
  });
}

}  // namespace rq
