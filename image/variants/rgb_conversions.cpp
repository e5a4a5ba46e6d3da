/*
 * Converts between RGB, grey and several YCbCr layouts by combining a few small parts. A source
 * (FromYuv, FromGrey or FromRgb) answers At(x, y) with a YCbCr triple, and StoreYuv or StoreGrey
 * writes such triples to the destination; YuvToRgb turns them into RGB instead. The layout types
 * supply the byte offsets and the block size that shares one chroma pair, so most public functions
 * merely name a source and a layout. The remaining few copy bytes directly or call the shared
 * 4:4:4 converter.
 */
#include "image/variants/rgb_conversions.h"

#include <algorithm>
#include <cmath>

#include "base/arithmetic.h"
#include "image/variants/yuv_layouts.h"
#include "image/ycbcr.h"

namespace rq {
namespace {

// A conversion pairs a source, which gives the YCbCr of any pixel, with a way to store pixels.

struct YCbCr {
  // Wider than a byte, because chroma from RGB can reach 256 and StoreBlock needs room for sums.
  i32 luma, cb, cr;
};

// Reads any pixel of a YCbCr image through its layout. Where pixels share chroma, they receive the
// same byte; nothing is interpolated.
template <typename Layout>
struct FromYuv {
  // StoreBlock reads this flag: true rounds the chroma mean to nearest, false truncates it.
  static constexpr bool kRoundsMeans = false;
  const u8* bytes;
  Layout layout;

  YCbCr At(size_t x, size_t y) const {
    return {bytes[layout.Luma(x, y)], bytes[layout.Cb(x, y)], bytes[layout.Cr(x, y)]};
  }
};

// Presents a grey image as YCbCr with neutral chroma. The mean of equal values is that value, so
// stored chroma is neutral for any block size.
struct FromGrey {
  static constexpr bool kRoundsMeans = false;
  const u8* bytes;
  size_t width;

  YCbCr At(size_t x, size_t y) const {
    return {bytes[y * width + x], kNeutralChroma, kNeutralChroma};
  }
};

/// The chroma of pure blue and of pure red is 256; it is limited when it is stored.
struct FromRgb {
  static constexpr bool kRoundsMeans = true;
  const u8* bytes;
  size_t width;

  YCbCr At(size_t x, size_t y) const {
    const u8* rgb = bytes + kRgbChannels * (y * width + x);
    // Weights are in 1024ths, and 1 << 9 rounds to nearest. The luma weights sum to 1024, so white
    // stays 255; each chroma row sums to 0, so greys get exactly neutral chroma. Pure blue gives
    // (512 x 255 + 512) >> 10 = 128 above neutral, hence the 256.
    const auto mixQ10 = [rgb](i32 red, i32 green, i32 blue) {
      return (red * rgb[0] + green * rgb[1] + blue * rgb[2] + (1 << 9)) >> 10;
    };
    return {mixQ10(306, 601, 117), kNeutralChroma + mixQ10(-173, -339, 512),
            kNeutralChroma + mixQ10(512, -429, -83)};
  }
};

/// Stores the block of pixels whose top-left one is (left, top), with the mean of their chroma.
template <typename Layout, typename Source>
void StoreBlock(u8* dst, Layout layout, Source source, size_t left, size_t top) {
  constexpr i32 kPixels = Layout::kBlockW * Layout::kBlockH;
  // Starting at half the divisor makes the integer division round. Chroma of 129, 129, 130 and 130
  // sums to 518; with the 2 added it gives 130, without it 129. For a block of one pixel the start
  // is 0.
  i32 cb = Source::kRoundsMeans ? kPixels / 2 : 0;
  i32 cr = cb;
  for (size_t y = top; y < top + Layout::kBlockH; ++y) {
    for (size_t x = left; x < left + Layout::kBlockW; ++x) {
      const YCbCr pixel = source.At(x, y);
      dst[layout.Luma(x, y)] = static_cast<u8>(pixel.luma);
      cb += pixel.cb;
      cr += pixel.cr;
    }
  }
  // Limited only after averaging, so a 256 counts in full within a block, and a mean of 256 is
  // stored as 255 instead of wrapping to 0.
  dst[layout.Cb(left, top)] = SaturateCast<u8>(cb / kPixels);
  dst[layout.Cr(left, top)] = SaturateCast<u8>(cr / kPixels);
}

template <typename Layout, typename Source>
void StoreYuv(u8* dst, Source source, size_t width, size_t height) {
  // Visits whole blocks only. With blocks two pixels wide and a width of 5, columns 0 to 3 are
  // written and the last is left untouched. Adding the block size, not subtracting it from the
  // unsigned height, avoids wrapping on images smaller than a block.
  for (size_t top = 0; top + Layout::kBlockH <= height; top += Layout::kBlockH) {
    for (size_t left = 0; left + Layout::kBlockW <= width; left += Layout::kBlockW) {
      StoreBlock(dst, Layout{width, height}, source, left, top);
    }
  }
}

// Writes one byte per pixel in row order. There are no blocks here, so odd sizes are covered
// completely.
template <typename Source>
void StoreGrey(u8* dst, Source source, size_t width, size_t height) {
  for (size_t y = 0; y < height; ++y) {
    for (size_t x = 0; x < width; ++x) *dst++ = static_cast<u8>(source.At(x, y).luma);
  }
}

Rgb RgbInSinglePrecision(YCbCr pixel) {
  // Without this, chroma alone could colour a black pixel: a cr of 255 would give a red of about
  // 178.
  if (pixel.luma == 0) return {0, 0, 0};
  const auto cb = static_cast<f32>(pixel.cb - kNeutralChroma);
  const auto cr = static_cast<f32>(pixel.cr - kNeutralChroma);
  const auto luma = static_cast<f32>(pixel.luma);
  // The 0.5 turns the truncating cast into rounding. Luma 100 with cr 138 and neutral cb gives
  // 114.522, 93.355 and 100.5, stored as 114, 93 and 100. Regrouping the terms can change
  // single-precision results in the last bit, and with them an occasional byte.
  return {SaturateCast<u8>(std::fma(cr, 1.4022f, 0.5f) + luma),
          SaturateCast<u8>(std::fma(-cr, 0.7145f, std::fma(cb, -0.3456f, 0.5f)) + luma),
          SaturateCast<u8>(std::fma(cb, 1.771f, 0.5f) + luma)};
}

template <typename Layout>
void YuvToRgb(u8* dst, const u8* src, size_t width, size_t height) {
  // The inner braces build the layout from the image size, which it needs to locate its samples.
  const FromYuv<Layout> source{src, {width, height}};
  for (size_t y = 0; y < height; ++y) {
    for (size_t x = 0; x < width; ++x) {
      const Rgb colour = RgbInSinglePrecision(source.At(x, y));
      *dst++ = colour.r;
      *dst++ = colour.g;
      *dst++ = colour.b;
    }
  }
}

// Moves samples between layouts without passing through RGB, so luma is copied unchanged. Chroma
// is read per pixel and averaged per destination block. That one rule repeats shared samples,
// averages them or copies them, depending on the two layouts.
template <typename From, typename To>
void Rearrange(u8* dst, const u8* src, size_t width, size_t height) {
  StoreYuv<To>(dst, FromYuv<From>{src, {width, height}}, width, height);
}

}  // namespace

void Img_Rgb24Copy(u8* dst, const u8* src, u16 width, u16 height) {
  std::copy_n(src, kRgbChannels * Area(width, height), dst);
}

void Img_Rgb24ToPlanarRgb(u8* dst, const u8* src, u16 width, u16 height) {
  const size_t pixels = Area(width, height);
  // Passes over the source once per channel, so `dst` simply runs on through the R, G and B
  // planes.
  for (size_t channel = 0; channel < kRgbChannels; ++channel) {
    for (size_t i = 0; i < pixels; ++i) *dst++ = src[kRgbChannels * i + channel];
  }
}

void Img_Yuv444ToRgb24ViaLuma(u8* dst, const u8* src, u16 width, u16 height) {
  // Takes its colour rule from the shared converter, not from RgbInSinglePrecision, so the two
  // paths need not agree to the last byte.
  ConvertYuv444<RgbViaLuma, Rgb24>(dst, src, width, height);
}

void Img_Rgb24ToYuv420RowInterleaved(u8* dst, const u8* src, u16 width, u16 height) {
  StoreYuv<Yuv420RowInterleaved>(dst, FromRgb{src, width}, width, height);
}

void Img_Rgb24ToYuyv422(u8* dst, const u8* src, u16 width, u16 height) {
  StoreYuv<Yuyv422>(dst, FromRgb{src, width}, width, height);
}

void Img_Rgb24ToYuv420Planar(u8* dst, const u8* src, u16 width, u16 height) {
  StoreYuv<Yuv420Planar>(dst, FromRgb{src, width}, width, height);
}

void Img_Rgb24ToYuv422Planar(u8* dst, const u8* src, u16 width, u16 height) {
  StoreYuv<Yuv422Planar>(dst, FromRgb{src, width}, width, height);
}

void Img_Rgb24ToYuv444Planar(u8* dst, const u8* src, u16 width, u16 height) {
  StoreYuv<PlanarYuv444>(dst, FromRgb{src, width}, width, height);
}

void Img_Rgb24ToGrey(u8* dst, const u8* src, u16 width, u16 height) {
  // Uses the luma weights of FromRgb: pure red gives (306 x 255 + 512) >> 10 = 76.
  StoreGrey(dst, FromRgb{src, width}, width, height);
}

void Img_Yuv420RowInterleavedToRgb24(u8* dst, const u8* src, u16 width, u16 height) {
  YuvToRgb<Yuv420RowInterleaved>(dst, src, width, height);
}

void Img_Yuyv422ToRgb24(u8* dst, const u8* src, u16 width, u16 height) {
  YuvToRgb<Yuyv422>(dst, src, width, height);
}

void Img_Yuv420PlanarToRgb24(u8* dst, const u8* src, u16 width, u16 height) {
  YuvToRgb<Yuv420Planar>(dst, src, width, height);
}

void Img_Yuv422PlanarToRgb24(u8* dst, const u8* src, u16 width, u16 height) {
  YuvToRgb<Yuv422Planar>(dst, src, width, height);
}

void Img_Yuv420RowInterleavedToYuyv422(u8* dst, const u8* src, u16 width, u16 height) {
  // Two destination rows read the same source chroma row. Both pixels of a pair see one value, so
  // its mean is exact.
  Rearrange<Yuv420RowInterleaved, Yuyv422>(dst, src, width, height);
}

void Img_Yuv420RowInterleavedToYuv420Planar(u8* dst, const u8* src, u16 width, u16 height) {
  // The four pixels of a block share one chroma pair in both layouts, so the mean returns it
  // unchanged and only the byte order differs.
  Rearrange<Yuv420RowInterleaved, Yuv420Planar>(dst, src, width, height);
}

void Img_Yuv420RowInterleavedToYuv422Planar(u8* dst, const u8* src, u16 width, u16 height) {
  Rearrange<Yuv420RowInterleaved, Yuv422Planar>(dst, src, width, height);
}

void Img_Yuv420PlanarToYuv420RowInterleaved(u8* dst, const u8* src, u16 width, u16 height) {
  Rearrange<Yuv420Planar, Yuv420RowInterleaved>(dst, src, width, height);
}

void Img_Yuv420PlanarToYuyv422(u8* dst, const u8* src, u16 width, u16 height) {
  Rearrange<Yuv420Planar, Yuyv422>(dst, src, width, height);
}

void Img_Yuv420PlanarToYuv422Planar(u8* dst, const u8* src, u16 width, u16 height) {
  Rearrange<Yuv420Planar, Yuv422Planar>(dst, src, width, height);
}

void Img_Yuyv422ToYuv420RowInterleaved(u8* dst, const u8* src, u16 width, u16 height) {
  // A block spans two source chroma rows, each read twice. Values of 100 and 101 sum to 402, and
  // 402 / 4 is stored as 100.
  Rearrange<Yuyv422, Yuv420RowInterleaved>(dst, src, width, height);
}

void Img_Yuyv422ToYuv420Planar(u8* dst, const u8* src, u16 width, u16 height) {
  Rearrange<Yuyv422, Yuv420Planar>(dst, src, width, height);
}

void Img_Yuyv422ToYuv422Planar(u8* dst, const u8* src, u16 width, u16 height) {
  // Both layouts share chroma between the same two pixels, so no precision is lost.
  Rearrange<Yuyv422, Yuv422Planar>(dst, src, width, height);
}

void Img_Yuv422PlanarToYuv420RowInterleaved(u8* dst, const u8* src, u16 width, u16 height) {
  Rearrange<Yuv422Planar, Yuv420RowInterleaved>(dst, src, width, height);
}

void Img_Yuv422PlanarToYuyv422(u8* dst, const u8* src, u16 width, u16 height) {
  Rearrange<Yuv422Planar, Yuyv422>(dst, src, width, height);
}

void Img_Yuv422PlanarToYuv420Planar(u8* dst, const u8* src, u16 width, u16 height) {
  Rearrange<Yuv422Planar, Yuv420Planar>(dst, src, width, height);
}

void Img_Yuv420RowInterleavedToGrey(u8* dst, const u8* src, u16 width, u16 height) {
  // Only the luma survives; the chroma that the source also returns is dropped.
  StoreGrey(dst, FromYuv<Yuv420RowInterleaved>{src, {width, height}}, width, height);
}

void Img_Yuyv422ToGrey(u8* dst, const u8* src, u16 width, u16 height) {
  StoreGrey(dst, FromYuv<Yuyv422>{src, {width, height}}, width, height);
}

void Img_Yuv420PlanarToGrey(u8* dst, const u8* src, u16 width, u16 height) {
  StoreGrey(dst, FromYuv<Yuv420Planar>{src, {width, height}}, width, height);
}

void Img_Yuv422PlanarToGrey(u8* dst, const u8* src, u16 width, u16 height) {
  StoreGrey(dst, FromYuv<Yuv422Planar>{src, {width, height}}, width, height);
}

void Img_GreyToRgb24(u8* dst, const u8* src, u16 width, u16 height) {
  for (size_t i = 0; i < Area(width, height); ++i) {
    // Repeating the byte gives what the YCbCr route would for neutral chroma, without
    // floating-point work.
    std::fill_n(dst + kRgbChannels * i, kRgbChannels, src[i]);
  }
}

void Img_GreyToYuv420RowInterleaved(u8* dst, const u8* src, u16 width, u16 height) {
  StoreYuv<Yuv420RowInterleaved>(dst, FromGrey{src, width}, width, height);
}

void Img_GreyToYuyv422(u8* dst, const u8* src, u16 width, u16 height) {
  StoreYuv<Yuyv422>(dst, FromGrey{src, width}, width, height);
}

void Img_GreyToYuv420Planar(u8* dst, const u8* src, u16 width, u16 height) {
  StoreYuv<Yuv420Planar>(dst, FromGrey{src, width}, width, height);
}

void Img_GreyToYuv422Planar(u8* dst, const u8* src, u16 width, u16 height) {
  StoreYuv<Yuv422Planar>(dst, FromGrey{src, width}, width, height);
}

}  // namespace rq
