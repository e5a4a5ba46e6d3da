/*
 * Converts 8-bit RGB to floating-point YCbCr planes, 16-bit RGB to 12-bit luma, and a GBRG mosaic
 * to 16-bit RGB. The three conversions share no state. The mosaic loop visits only sites whose
 * eight neighbours exist, because the per-site helper reads them without a bounds check.
 */
#include "image/variants/wide_samples.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/plane.h"
#include "image/ycbcr.h"

namespace rq {
namespace {

/// R, G and B at one site of a GBRG mosaic. Means of two are truncated, means of four rounded.
std::array<int, kRgbChannels> DemosaicSite(ConstPlane16 mosaic, int x, int y) {
  const auto at = [&](int dx, int dy) -> int { return mosaic.At(x + dx, y + dy); };
  const int own = at(0, 0);
  const int beside = at(-1, 0) + at(1, 0);
  const int aboveAndBelow = at(0, -1) + at(0, 1);
  const bool blueRow = y % 2 == 0;
  // Equal parity marks a green site. At (2, 2), in a blue row, blue lies left and right and red
  // above and below; an odd row swaps them.
  if (x % 2 == y % 2) {
    if (blueRow) return {aboveAndBelow / 2, own, beside / 2};
    return {beside / 2, own, aboveAndBelow / 2};
  }
  const int green = (beside + aboveAndBelow + 2) / 4;
  const int corners = (at(-1, -1) + at(1, -1) + at(-1, 1) + at(1, 1) + 2) / 4;
  if (blueRow) return {corners, green, own};
  return {own, green, corners};
}

}  // namespace

void Img_Rgb24ToYuv444PlanarF64(const u8* src, f64* dst, u32 width, i32 height) {
  // A negative height counts as 0, so nothing is written.
  const size_t pixels = Area(width, std::max(height, 0));
  for (size_t i = 0; i < pixels; ++i, src += kRgbChannels) {
    const f64 r = src[0];
    const f64 g = src[1];
    const f64 b = src[2];
    dst[i] = std::fma(b, 0.114, std::fma(r, 0.299, g * 0.587));
    // Fused steps round once each, so regrouping the terms can change the last bits. Pure blue of
    // 255 gives about 255.5 here, beyond a byte.
    dst[pixels + i] = std::fma(-g, 0.331264, std::fma(r, -0.168736, b * 0.5) + kNeutralChroma);
    dst[2 * pixels + i] = std::fma(-b, 0.081312, std::fma(-g, 0.418688, r * 0.5)) + kNeutralChroma;
  }
}

void Img_Rgb48ToLuma12(u16* dst, const u16* src, u16 width, u16 height) {
  constexpr int kLargest = (1 << 12) - 1;
  for (size_t i = 0; i < Area(width, height); ++i, src += kRgbChannels) {
    // The weights add up to 256, so a grey of 1000 stays 1000; full-scale input still fits an int.
    const int luma = (77 * src[0] + 150 * src[1] + 29 * src[2] + (1 << 7)) >> 8;
    dst[i] = static_cast<u16>(std::min(luma, kLargest));
  }
}

void Img_BayerGbrgDemosaic16u(u16* dst, const u16* src, u16 width, u16 height, i8 pattern) {
  if (pattern != kBayerGbrg) return;
  constexpr int kMargin = 2;
  // Whole 2 x 2 blocks are filled, so an odd size has a margin of one at its far end.
  const int right = width - kMargin + width % 2;
  // A height of 7 gives 6: the last site row is 5, and its lower neighbour, row 6, still exists.
  // Sides of 4 or less leave the loops empty.
  const int bottom = height - kMargin + height % 2;
  // The plane's width counts u16 elements, not pixels, hence the factor 3 on x below.
  const Plane16 rgb{dst, kRgbChannels * width, height};
  for (int y = kMargin; y < bottom; ++y) {
    for (int x = kMargin; x < right; ++x) {
      const auto colour = DemosaicSite({src, width, height}, x, y);
      std::copy(colour.begin(), colour.end(), &rgb.At(kRgbChannels * x, y));
    }
  }
}

}  // namespace rq
