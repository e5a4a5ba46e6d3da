// Single pixels in full-range BT.601 YCbCr and in RGB, and the loop that converts a whole image.
#pragma once

#include <algorithm>

#include "base/types.h"
#include "image/bands.h"

namespace rq {

/// The chroma of a pixel without colour.
inline constexpr u8 kNeutralChroma = 128;

inline constexpr int kRgbChannels = 3;

struct Rgb {
  u8 r, g, b;
};

/// `SaturateCast<u8>` as a minimum and a maximum, with which the conversions run twice as fast.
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

/// The layout with the bytes R, G and B of each pixel in turn.
struct Rgb24 {
  static constexpr size_t kPixelPitch = kRgbChannels;
  static constexpr size_t ChannelPitch(size_t /*pixels*/) { return 1; }
};

/// The layout with the planes R, G and B, one after the other.
struct PlanarRgb {
  static constexpr size_t kPixelPitch = 1;
  static constexpr size_t ChannelPitch(size_t pixels) { return pixels; }
};

/// Converts the pixels [first, last) of an image of `pixels` pixels.
template <auto kRule, typename Layout>
void ConvertYuv444Pixels(u8* __restrict dst, const u8* __restrict src, size_t pixels, size_t first,
                         size_t last) {
  const size_t channelPitch = Layout::ChannelPitch(pixels);
  for (size_t i = first; i < last; ++i) {
    const Rgb colour =
        kRule(src[i], src[pixels + i] - kNeutralChroma, src[2 * pixels + i] - kNeutralChroma);
    u8* pixel = dst + i * Layout::kPixelPitch;
    pixel[0] = colour.r;
    pixel[channelPitch] = colour.g;
    pixel[2 * channelPitch] = colour.b;
  }
}

/// Converts a `PlanarYuv444` to RGB with one of the two rules and one of the two layouts above.
template <auto kRule, typename Layout>
void ConvertYuv444(u8* dst, const u8* src, int width, int height) {
  if (width <= 0) return;
  ForEachRowBand(height, i64{kRgbChannels} * width, [&](int first, int last) {
    ConvertYuv444Pixels<kRule, Layout>(dst, src, Area(width, height), Area(width, first),
                                       Area(width, last));
  });
}

}  // namespace rq
