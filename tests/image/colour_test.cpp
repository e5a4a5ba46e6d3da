/*
 * Checks the colour conversions against hand-worked values and against plain formulas written out
 * in the tests. Random or exhaustive images go through `Converted` or straight into a conversion,
 * and the result is compared byte for byte, or bit for bit for doubles, except where a tolerance
 * is given. The subsampled layouts share one table: an image is held as three full planes,
 * `Subsampled` averages its chroma, and a layout's `pack` turns it into the bytes that a
 * conversion should read or write. The demosaic tests build a mosaic from linear colours, so that
 * the exact answer is known beforehand.
 */
#include "image/colour.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "image/variants/lab.h"
#include "image/variants/rgb_conversions.h"
#include "image/variants/wide_samples.h"
#include "tests/support/random.h"

namespace rq {
namespace {

using testing::DoubleNear;
using testing::Each;
using testing::ElementsAre;
using testing::Pointwise;
using Bytes = std::vector<u8>;
using Conversion = void (*)(u8*, const u8*, u16, u16);

// The destination starts as 7s, so bytes that a conversion leaves unwritten show up as a mismatch
// wherever another value is expected.
template <typename Convert>
Bytes Converted(Convert convert, const Bytes& src, u16 w, u16 h, size_t bytes) {
  Bytes dst(bytes, 7);
  convert(dst.data(), src.data(), w, h);
  return dst;
}

TEST(SemiPlanar, RepeatsEachChromaPairOverItsBlockAtAnySize) {
  const int sizes[][2] = {{2, 2}, {8, 5}, {71, 4}, {1, 6}, {6, 1}, {330, 151}};
  for (const auto& [w, h] : sizes) {
    test::Random random;
    const Bytes luma = random.Samples<u8>(Area(w, h));
    const Bytes chroma = random.Samples<u8>(2 * Area(w / 2, h / 2));
    Bytes expected = luma;
    // The second byte of the pairs fills the first chroma plane, and the first byte fills the
    // second.
    for (const int byteOfPair : {1, 0}) {
      for (int i = 0; i < w * h; ++i) {
        // An odd last column or row has no pair of its own and repeats the nearest one: at width
        // 71 there are 35 pairs, and column 70 takes pair 34 instead of 35. At a width or height
        // of 1 there is no chroma at all; the index may then be negative, but it is not used
        // because the planes are filled with 128.
        const int pair = std::min(i / w / 2, h / 2 - 1) * (w / 2) + std::min(i % w / 2, w / 2 - 1);
        expected.push_back(chroma.empty() ? 128 : chroma[2 * pair + byteOfPair]);
      }
    }
    Bytes planes(expected.size());
    Img_SemiPlanar420ToYuv444(planes.data(), luma.data(), chroma.data(), w, h);
    EXPECT_EQ(planes, expected) << w << " x " << h;
  }
}

TEST(Yuv444ToRgb, GivesWorkedValues) {
  const Bytes yuv = {255, 100, 0, 128, 200, 0, 128, 50, 15};
  // The two conversions compute green differently, which the third pixel shows: from Y 0, Cb 0, Cr
  // 15 the direct matrix gives 125, and the route through luma below gives 124.
  EXPECT_THAT(Converted(Img_Yuv444ToRgbInterleaved, yuv, 3, 1, 9),
              ElementsAre(255, 255, 255, 0, 131, 228, 0, 125, 0));
  EXPECT_THAT(Converted(Img_Yuv444ToRgbPlanar, yuv, 3, 1, 9),
              ElementsAre(255, 0, 0, 255, 131, 124, 255, 228, 0));
}

TEST(Yuv444ToRgb, EqualsThePlainDefinitionOverSeveralBands) {
  constexpr u16 kW = 331, kH = 150;
  constexpr size_t kPixels = Area(kW, kH);
  const Bytes yuv = test::Random().Samples<u8>(3 * kPixels);
  Bytes byMatrix, viaLuma;
  for (size_t i = 0; i < kPixels; ++i) {
    const int y = yuv[i], cb = yuv[kPixels + i], cr = yuv[2 * kPixels + i];
    for (const int sum :
         {22987 * (cr - 128), -11698 * (cr - 128) - 5636 * (cb - 128), 29049 * (cb - 128)}) {
      // Adding 8192, half of 1 << 14, before the shift rounds to nearest, for negative sums too.
      byMatrix.push_back(std::clamp(y + ((sum + 8192) >> 14), 0, 255));
    }
    // The rounding half is already inside these constants: 22970 * 128 - 8192 = 2931968, and 29032
    // * 128 - 8192 = 3707904.
    const int r = y + ((22970 * cr - 2931968) >> 14);
    const int b = y + ((29032 * cb - 3707904) >> 14);
    // Green is solved from luma with red and blue before they are clamped. For Y 0, Cb 0, Cr 15
    // they are -158 and -227, which give 124; clamped to 0 first, they would give 0.
    for (const int value : {r, (27902 * y - 8339 * r - 3178 * b + 8192) >> 14, b}) {
      viaLuma.push_back(std::clamp(value, 0, 255));
    }
  }
  EXPECT_EQ(Converted(Img_Yuv444ToRgbInterleaved, yuv, kW, kH, yuv.size()), byMatrix);
  EXPECT_EQ(Converted(Img_Yuv444ToRgb24ViaLuma, yuv, kW, kH, yuv.size()), viaLuma);
  EXPECT_EQ(Converted(Img_Yuv444ToRgbPlanar, yuv, kW, kH, yuv.size()),
            Converted(Img_Rgb24ToPlanarRgb, viaLuma, kW, kH, yuv.size()));
}

constexpr u16 kColumns = 4, kRows = 6;
constexpr int kCount = kColumns * kRows;

/// An image of that size as three full planes, whose chroma is constant over each block.
struct Yuv {
  Bytes luma, cb, cr;
};

/// One subsampled layout: how it is packed, and every conversion that reads or writes it.
struct Layout {
  const char* name;
  int blockH;
  Bytes (*pack)(const Yuv&);
  // Indexed by the target's position in `kLayouts`; the entry for the layout itself is null and is
  // skipped.
  std::array<Conversion, 4> toLayout;
  Conversion toGrey, toRgb, fromGrey, fromRgb;
};

// Each pair of rows becomes a luma row, a row of Cb and Cr pairs, and the second luma row: 12
// bytes for 8 pixels. The offsets are written for 4 columns and 6 rows, so they must change with
// `kColumns` and `kRows`.
Bytes PackRowInterleaved(const Yuv& p) {
  Bytes out;
  for (const int i : {0, 8, 16}) {
    out.insert(out.end(), p.luma.begin() + i, p.luma.begin() + i + 4);
    out.insert(out.end(), {p.cb[i], p.cr[i], p.cb[i + 2], p.cr[i + 2]});
    out.insert(out.end(), p.luma.begin() + i + 4, p.luma.begin() + i + 8);
  }
  return out;
}

Bytes PackYuyv(const Yuv& p) {
  Bytes out;
  for (int i = 0; i < kCount; i += 2)
    out.insert(out.end(), {p.luma[i], p.cb[i], p.luma[i + 1], p.cr[i]});
  return out;
}

template <int kBlockH>
Bytes PackPlanar(const Yuv& p) {
  Bytes out = p.luma;
  for (const Bytes& plane : {p.cb, p.cr}) {
    for (int i = 0; i < kCount; i += 2) {
      // A block height of 2 keeps the chroma of rows 0, 2 and 4, giving 6 bytes a plane; a height
      // of 1 keeps 12. Taking the left pixel is enough because chroma is constant over the block.
      if (i / kColumns % kBlockH == 0) out.push_back(plane[i]);
    }
  }
  return out;
}

// The order is part of the data: `toLayout` refers to these positions, so a layout that is moved
// or added must be matched in the arrays of the others.
const Layout kLayouts[] = {
    {"4:2:0 row-interleaved",
     2,
     PackRowInterleaved,
     {nullptr, Img_Yuv420RowInterleavedToYuyv422, Img_Yuv420RowInterleavedToYuv420Planar,
      Img_Yuv420RowInterleavedToYuv422Planar},
     Img_Yuv420RowInterleavedToGrey,
     Img_Yuv420RowInterleavedToRgb24,
     Img_GreyToYuv420RowInterleaved,
     Img_Rgb24ToYuv420RowInterleaved},
    {"YUYV",
     1,
     PackYuyv,
     {Img_Yuyv422ToYuv420RowInterleaved, nullptr, Img_Yuyv422ToYuv420Planar,
      Img_Yuyv422ToYuv422Planar},
     Img_Yuyv422ToGrey,
     Img_Yuyv422ToRgb24,
     Img_GreyToYuyv422,
     Img_Rgb24ToYuyv422},
    {"4:2:0 planar",
     2,
     PackPlanar<2>,
     {Img_Yuv420PlanarToYuv420RowInterleaved, Img_Yuv420PlanarToYuyv422, nullptr,
      Img_Yuv420PlanarToYuv422Planar},
     Img_Yuv420PlanarToGrey,
     Img_Yuv420PlanarToRgb24,
     Img_GreyToYuv420Planar,
     Img_Rgb24ToYuv420Planar},
    {"4:2:2 planar",
     1,
     PackPlanar<1>,
     {Img_Yuv422PlanarToYuv420RowInterleaved, Img_Yuv422PlanarToYuyv422,
      Img_Yuv422PlanarToYuv420Planar, nullptr},
     Img_Yuv422PlanarToGrey,
     Img_Yuv422PlanarToRgb24,
     Img_GreyToYuv422Planar,
     Img_Rgb24ToYuv422Planar},
};

/// Gives every pixel the mean chroma of its block of 2 x `blockH`.
Yuv Subsampled(Yuv image, int blockH, bool rounded) {
  for (Bytes* plane : {&image.cb, &image.cr}) {
    // The means need the original values, while the plane is overwritten pixel by pixel.
    const Bytes full = *plane;
    for (int i = 0; i < kCount; ++i) {
      // Half the divisor is added for rounding: over one row, 3 and 4 give (1 + 7) / 2 = 4
      // rounded, and 7 / 2 = 3 otherwise.
      int sum = rounded ? blockH : 0;
      for (int row = 0; row < blockH; ++row) {
        // Finds the left pixel of the block in this row: for i = 7 and a block height of 2, the
        // rows give 2 and 6, so pixels 2, 3, 6 and 7 are averaged.
        const int left = (i / kColumns / blockH * blockH + row) * kColumns + i % kColumns / 2 * 2;
        sum += full[left] + full[left + 1];
      }
      (*plane)[i] = sum / (2 * blockH);
    }
  }
  return image;
}

Yuv NoisyYuv(int blockH) {
  test::Random random;
  return Subsampled(
      {random.Samples<u8>(kCount), random.Samples<u8>(kCount), random.Samples<u8>(kCount)}, blockH,
      true);
}

void ExpectConverts(Conversion convert, const Bytes& src, const Bytes& expected) {
  EXPECT_EQ(Converted(convert, src, kColumns, kRows, expected.size()), expected);
}

TEST(Layouts, RearrangeIntoEachOtherAndGrey) {
  for (const Layout& from : kLayouts) {
    SCOPED_TRACE(from.name);
    const Yuv image = NoisyYuv(from.blockH);
    for (size_t i = 0; i < from.toLayout.size(); ++i) {
      if (from.toLayout[i] == nullptr) continue;
      const Layout& to = kLayouts[i];
      // Going from 4:2:2 to 4:2:0 averages two rows and drops the half, unlike the conversions
      // from RGB, which round. Between the other layouts the averaging changes nothing, because
      // the chroma is already constant over the target's block.
      ExpectConverts(from.toLayout[i], from.pack(image),
                     to.pack(Subsampled(image, to.blockH, false)));
    }
    ExpectConverts(from.toGrey, from.pack(image), image.luma);
    ExpectConverts(from.fromGrey, image.luma,
                   from.pack({image.luma, Bytes(kCount, 128), Bytes(kCount, 128)}));
  }
}

TEST(Layouts, TakeTheRoundedMeanChromaOfRgb) {
  const Bytes rgb = test::Random().Samples<u8>(3 * kCount);
  const Bytes planes = Converted(Img_Rgb24ToYuv444Planar, rgb, kColumns, kRows, rgb.size());
  const auto plane = [&](int i) {
    return Bytes(planes.begin() + kCount * i, planes.begin() + kCount * (i + 1));
  };
  // The full-size conversion serves as the reference here; its own values are checked in the Rgb24
  // test.
  const Yuv full{plane(0), plane(1), plane(2)};
  ExpectConverts(Img_Rgb24ToGrey, rgb, full.luma);
  for (const Layout& layout : kLayouts) {
    SCOPED_TRACE(layout.name);
    ExpectConverts(layout.fromRgb, rgb, layout.pack(Subsampled(full, layout.blockH, true)));
  }
}

TEST(Layouts, GiveTheSameRgb) {
  // With chroma constant over 2 x 2 pixels, all four layouts hold this image without loss, so one
  // expected result fits them all.
  const Yuv image = NoisyYuv(2);
  Bytes expected;
  for (int i = 0; i < kCount; ++i) {
    // The 0.5 turns the later cut into rounding. With luma 1 and both chromas 255, red is 1.5 +
    // 1.4022 * 127 = 179.6, stored as 179.
    const f64 y = image.luma[i] + 0.5, cb = image.cb[i] - 128, cr = image.cr[i] - 128;
    for (const f64 value : {y + 1.4022 * cr, y - 0.3456 * cb - 0.7145 * cr, y + 1.771 * cb}) {
      expected.push_back(image.luma[i] == 0 ? 0 : static_cast<u8>(std::clamp(value, 0.0, 255.0)));
    }
  }
  for (const Layout& layout : kLayouts) {
    SCOPED_TRACE(layout.name);
    ExpectConverts(layout.toRgb, layout.pack(image), expected);
  }
}

TEST(Rgb24, ConvertsWorkedValues) {
  const Bytes rgb = {255, 255, 255, 0, 0, 255, 255, 0, 0, 200, 100, 50};
  EXPECT_THAT(Converted(Img_Rgb24ToYuv444Planar, rgb, 4, 1, 12),
              ElementsAre(255, 29, 76, 124, 128, 255, 85, 86, 128, 107, 255, 182));
  EXPECT_EQ(Converted(Img_Rgb24Copy, rgb, 2, 2, 12), rgb);
  EXPECT_THAT(Converted(Img_GreyToRgb24, {3, 9}, 2, 1, 6), ElementsAre(3, 3, 3, 9, 9, 9));
  EXPECT_THAT(Converted(Img_Yuyv422ToRgb24, {0, 255, 1, 255}, 2, 1, 6),
              ElementsAre(0, 0, 0, 179, 0, 226))
      << "a luma of 0 is black";
  // Only the second pair tells 256 from a clamped 255: its Cb is (256 + 129 + 1) / 2 = 193, where
  // 255 would give 192. The first pair gives 192 either way.
  EXPECT_THAT(Converted(Img_Rgb24ToYuyv422, {0, 0, 255, 1, 1, 1, 0, 0, 255, 0, 0, 2}, 4, 1, 8),
              ElementsAre(29, 192, 1, 118, 29, 193, 0, 118))
      << "pure blue enters a mean with a Cb of 256";
}

TEST(Lab, GivesWorkedValues) {
  const i32 r = 200, g = 100, b = 50;
  u32 xyz[3];
  Img_SrgbToXyzPixel(&r, &g, &b, &xyz[0], &xyz[1], &xyz[2]);
  // X, Y and Z are relative to white, which is 2040 in each: a luminance of about 0.216 gives 441.
  EXPECT_THAT(xyz, ElementsAre(621, 441, 106));

  const Bytes rgb = {255, 255, 255, 0, 0, 0, 200, 100, 50};
  Bytes lab(9);
  Img_Rgb24ToLabPlanar(rgb.data(), lab.data(), 3, 1);
  EXPECT_THAT(lab, ElementsAre(255, 0, 137, 128, 128, 164, 128, 128, 173));
}

TEST(Lab, GreysHaveNoColourAndTheLightnessOfTheirLuminance) {
  for (i32 v = 0; v < 256; ++v) {
    const f64 c = v / 255.0;
    const f64 luminance = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    u32 xyz[3];
    Img_SrgbToXyzPixel(&v, &v, &v, &xyz[0], &xyz[1], &xyz[2]);
    EXPECT_THAT(xyz, Each(std::lround(2040 * luminance))) << v;

    i32 lab[3];
    Img_SrgbToLabPixel(&v, &v, &v, &lab[0], &lab[1], &lab[2]);
    // Starts from the rounded Y, so its rounding does not use up the tolerance of 1. The factor
    // 2.55 stretches lightness from 0..100 to 0..255.
    const f64 t = static_cast<f64>(xyz[1]) / 2040;
    const f64 lightness = t > 0.008856 ? 116 * std::cbrt(t) - 16 : 903.3 * t;
    EXPECT_NEAR(lab[0], 2.55 * lightness, 1.0) << v;
    EXPECT_THAT((std::array{lab[1], lab[2]}), Each(128)) << v;
  }
}

/// Y, Cb and Cr of one colour, each sum fused in the order that the conversion promises.
std::array<f64, 3> FusedYuv(f64 r, f64 g, f64 b) {
  return {std::fma(b, 0.114, std::fma(r, 0.299, g * 0.587)),
          std::fma(-g, 0.331264, std::fma(r, -0.168736, b * 0.5) + 128),
          std::fma(-b, 0.081312, std::fma(-g, 0.418688, r * 0.5)) + 128};
}

TEST(WideSamples, GiveWorkedValues) {
  const Bytes rgb = {255, 255, 255, 200, 100, 50};
  std::vector<f64> yuv(6);
  Img_Rgb24ToYuv444PlanarF64(rgb.data(), yuv.data(), 2, 1);
  EXPECT_THAT(yuv, Pointwise(DoubleNear(1e-12), {255.0, 124.2, 128.0, 86.1264, 128.0, 182.0656}));
  EXPECT_THAT((std::array{yuv[0], yuv[2], yuv[4]}), ElementsAre(255, 128, 128)) << "white is exact";

  const u16 rgb48[] = {65535, 65535, 65535, 4000, 2000, 1000};
  u16 luma[2];
  Img_Rgb48ToLuma12(luma, rgb48, 2, 1);
  // The weights 77, 150 and 29 add up to 256, so white stays 65535 and is capped at 4095. The
  // second pixel gives (637000 + 128) >> 8 = 2488.
  EXPECT_THAT(luma, ElementsAre(4095, 2488));
}

TEST(WideSamples, VectorStepsGiveTheFormulasAtAnyWidth) {
  // An odd width leaves pixels over after steps of 2, 4 or 8, so the code for the remainder is
  // compared as well.
  constexpr u32 kW = 37;
  constexpr i32 kH = 2;
  constexpr size_t kPixels = kW * kH;
  const Bytes rgb = test::Random(3).Samples<u8>(3 * kPixels);
  std::vector<f64> yuv(3 * kPixels);
  Img_Rgb24ToYuv444PlanarF64(rgb.data(), yuv.data(), kW, kH);
  const std::vector<u16> rgb48 = test::Random(4).Samples<u16>(3 * kPixels, 0, 20000);
  std::vector<u16> luma(kPixels);
  Img_Rgb48ToLuma12(luma.data(), rgb48.data(), kW, kH);
  for (size_t i = 0; i < kPixels; ++i) {
    const auto [y, cb, cr] = FusedYuv(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
    EXPECT_EQ(yuv[i], y) << i;
    EXPECT_EQ(yuv[kPixels + i], cb) << i;
    EXPECT_EQ(yuv[2 * kPixels + i], cr) << i;
    const u32 sum = 77u * rgb48[3 * i] + 150u * rgb48[3 * i + 1] + 29u * rgb48[3 * i + 2] + 128;
    EXPECT_EQ(luma[i], std::min(sum >> 8, 4095u)) << i;
  }

  // A height of 0 or less must write nothing.
  std::vector<f64> untouched(3, -1);
  Img_Rgb24ToYuv444PlanarF64(rgb.data(), untouched.data(), 1, 0);
  Img_Rgb24ToYuv444PlanarF64(rgb.data(), untouched.data(), 1, -1);
  EXPECT_THAT(untouched, Each(-1));
}

TEST(WideSamples, EveryColourGivesTheFusedSums) {
  // One red level at a time, beside every green and blue.
  constexpr u32 kSide = 256;
  constexpr size_t kPixels = kSide * kSide;
  Bytes rgb(3 * kPixels);
  std::vector<f64> yuv(3 * kPixels);
  // Mismatches are counted rather than reported singly, since there are 16,777,216 colours.
  std::array<int, 3> differing{};
  for (int r = 0; r < 256; ++r) {
    for (size_t i = 0; i < kPixels; ++i) {
      rgb[3 * i] = static_cast<u8>(r);
      rgb[3 * i + 1] = static_cast<u8>(i / kSide);
      rgb[3 * i + 2] = static_cast<u8>(i % kSide);
    }
    Img_Rgb24ToYuv444PlanarF64(rgb.data(), yuv.data(), kSide, kSide);
    for (size_t i = 0; i < kPixels; ++i) {
      const auto expected = FusedYuv(r, rgb[3 * i + 1], rgb[3 * i + 2]);
      for (size_t plane = 0; plane < 3; ++plane) {
        differing[plane] += yuv[plane * kPixels + i] != expected[plane];
      }
    }
  }
  EXPECT_THAT(differing, Each(0)) << "colours that differ in Y, Cb and Cr";
}

/// A GBRG mosaic of colours that change linearly, which bilinear interpolation restores exactly,
/// and the colours it should give: those inside the margin, and 0 elsewhere.
struct LinearMosaic {
  // The slopes differ by channel and axis, so a swap of either shows. For the sizes used here the
  // values stay between 19820 and 60063, which fits a u16.
  static int Colour(int x, int y, int channel) {
    return 20000 * (channel + 1) + (7 + channel) * x - (30 + 5 * channel) * y;
  }

  LinearMosaic(int w, int h, int lastRow) {
    // Even rows alternate green and blue, odd rows red and green.
    constexpr int kChannelOfSite[2][2] = {{1, 2}, {0, 1}};
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        mosaic.push_back(Colour(x, y, kChannelOfSite[y % 2][x % 2]));
        const bool inside = x >= 2 && x < w - 2 && y >= 2 && y <= lastRow;
        for (int c = 0; c < 3; ++c) expected.push_back(inside ? Colour(x, y, c) : 0);
      }
    }
  }

  std::vector<u16> mosaic, expected;
};

TEST(Demosaic, RestoresLinearColoursInsideTheMargin) {
  constexpr int kW = 8, kH = 6;
  const auto colour = LinearMosaic::Colour;
  auto [mosaic, expected] = LinearMosaic(kW, kH, kH - 3);
  std::vector<u16> rgb(expected.size());
  // A pattern other than `kBayerGbrg` must leave the output as it was.
  Img_BayerGbrgDemosaic16u(rgb.data(), mosaic.data(), kW, kH, 1);
  EXPECT_THAT(rgb, Each(0));
  Img_BayerGbrgDemosaic16u(rgb.data(), mosaic.data(), kW, kH, kBayerGbrg);
  EXPECT_EQ(rgb, expected);

  // Two more at the red site (2, 3) and one more at (4, 3): half a unit is lost between two
  // neighbours, and three quarters are rounded up among four.
  mosaic[3 * kW + 2] += 2;
  mosaic[3 * kW + 4] += 1;
  Img_BayerGbrgDemosaic16u(rgb.data(), mosaic.data(), kW, kH, kBayerGbrg);
  EXPECT_EQ(rgb[3 * (3 * kW + 3)], colour(3, 3, 0) + 1);
  // Pixel (3, 2) is a blue site, so its red comes from the four diagonal neighbours, two of which
  // were raised by 3 in total.
  EXPECT_EQ(rgb[3 * (2 * kW + 3)], colour(3, 2, 0) + 1);
}

TEST(Demosaic, FillsWholeBlocksOnly) {
  constexpr int kW = 6;
  // Rows are filled in pairs starting at row 2, and a pair needs its first row to lie above the
  // last two rows. Height 5 therefore fills rows 2 and 3 and leaves one black row; an even height
  // leaves two, and height 4 fills none.
  const int lastRowOfHeight[][2] = {{4, 1}, {5, 3}, {7, 5}};  // 1: no row at all
  for (const auto& [height, lastRow] : lastRowOfHeight) {
    const LinearMosaic linear(kW, height, lastRow);
    std::vector<u16> rgb(linear.expected.size());
    Img_BayerGbrgDemosaic16u(rgb.data(), linear.mosaic.data(), kW, static_cast<u16>(height),
                             kBayerGbrg);
    EXPECT_EQ(rgb, linear.expected) << height;
  }
}

}  // namespace
}  // namespace rq
