/*
 * Converts sRGB bytes to XYZ and L*a*b* with integer arithmetic around two lookup tables. A byte
 * is linearised by the first table, mixed into X, Y and Z, and sent through the second table,
 * whose differences give a and b. The tables are function-local statics, filled on the first call
 * and shared by later ones.
 */
#include "image/variants/lab.h"

#include <array>
#include <cmath>

#include "image/ycbcr.h"

namespace rq {
namespace {

constexpr f64 kWhite = 2040;  // in linear light
constexpr int kCompandedBits = 15;

template <size_t kSize, typename Rule>
std::array<u16, kSize> TabulateRounded(Rule rule) {
  std::array<u16, kSize> table{};
  for (size_t i = 0; i < kSize; ++i) {
    table[i] = static_cast<u16>(std::lround(rule(static_cast<f64>(i))));
  }
  return table;
}

/// The sRGB transfer function (IEC 61966-2-1), from a byte to linear light.
u32 Linearised(i32 byte) {
  static const auto table = TabulateRounded<256>([](f64 value) {
    const f64 c = value / 255;
    return kWhite * (c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
  });
  // The cast keeps the index inside the table; values beyond 0 to 255 wrap around.
  return table[static_cast<u8>(byte)];
}

/// The function f of L*a*b*, from linear light to 15-bit fixed point.
i32 Companded(u32 light) {
  // White is the largest input, 2040, so 3072 entries cover whatever the XYZ mix produces. The
  // largest value reached, f(1) = 32768, still fits u16.
  static const auto table = TabulateRounded<3072>([](f64 value) {
    const f64 t = static_cast<f32>(value / kWhite);
    const f64 f = t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116;
    return static_cast<f32>(f * (1 << kCompandedBits));
  });
  return table[light];
}

}  // namespace

void Img_SrgbToXyzPixel(const i32* r, const i32* g, const i32* b, u32* x, u32* y, u32* z) {
  const u32 light[] = {Linearised(*r), Linearised(*g), Linearised(*b)};
  // Weights are in 4096ths, and 1 << 11 rounds to nearest. Each row of weights sums to 4096, so
  // white gives exactly 2040 in X, Y and Z.
  const auto mixQ12 = [&](u32 red, u32 green, u32 blue) {
    return (red * light[0] + green * light[1] + blue * light[2] + (1 << 11)) >> 12;
  };
  *x = mixQ12(1777, 1541, 778);
  *y = mixQ12(871, 2929, 296);
  *z = mixQ12(73, 448, 3575);
}

// White has f = 32768, so L is (296 x 32768 - 1320550) >> 15 = 255. Greys have equal X, Y and Z,
// which cancel and leave a and b at 128.
void Img_SrgbToLabPixel(const i32* r, const i32* g, const i32* b, i32* l, i32* a, i32* bOut) {
  constexpr i32 kLightnessGain = 296;        // 116 x 2.55
  constexpr i32 kLightnessOffset = 1320550;  // 16 x 2.55, less the rounding half
  constexpr i32 kChromaOffset = 4210688;     // 128, plus the rounding half
  u32 x = 0, y = 0, z = 0;
  Img_SrgbToXyzPixel(r, g, b, &x, &y, &z);
  *l = (kLightnessGain * Companded(y) - kLightnessOffset) >> kCompandedBits;
  *a = (500 * (Companded(x) - Companded(y)) + kChromaOffset) >> kCompandedBits;
  *bOut = (200 * (Companded(y) - Companded(z)) + kChromaOffset) >> kCompandedBits;
}

void Img_Rgb24ToLabPlanar(const u8* src, u8* dst, u32 width, u32 height) {
  const size_t pixels = Area(width, height);
  // The source advances by whole pixels, while `i` addresses the same pixel in three planes that
  // lie `pixels` bytes apart.
  for (size_t i = 0; i < pixels; ++i, src += kRgbChannels) {
    const i32 rgb[] = {src[0], src[1], src[2]};
    i32 l = 0, a = 0, b = 0;
    Img_SrgbToLabPixel(&rgb[0], &rgb[1], &rgb[2], &l, &a, &b);
    dst[i] = static_cast<u8>(l);
    dst[pixels + i] = static_cast<u8>(a);
    dst[2 * pixels + i] = static_cast<u8>(b);
  }
}

}  // namespace rq
