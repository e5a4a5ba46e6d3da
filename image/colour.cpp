/*
 * Upsamples chroma by repetition and hands the conversions to RGB to a shared template, which
 * differs only in its rule and output layout. The upsampling runs in bands of rows; each output
 * row depends on the source alone, so bands need no order.
 */
#include "image/colour.h"

#include <algorithm>

#include "base/plane.h"
#include "image/bands.h"
#include "image/ycbcr.h"

namespace rq {
namespace {

/// Spreads a row of at least one chroma pair over `width` columns.
void SpreadChromaRow(u8* __restrict cb, u8* __restrict cr, const u8* pairs, int width) {
  // Width 5 gives 4: the loop fills columns 0 to 3, and column 4 repeats the pair at bytes 2 and
  // 3. With an even width the last two writes change nothing.
  const ptrdiff_t evenWidth = width - width % 2;
  for (ptrdiff_t x = 0; x < evenWidth; x += 2) {
    cr[x] = cr[x + 1] = pairs[x];
    cb[x] = cb[x + 1] = pairs[x + 1];
  }
  cr[width - 1] = pairs[evenWidth - 2];
  cb[width - 1] = pairs[evenWidth - 1];
}

}  // namespace

void Img_SemiPlanar420ToYuv444(u8* dst, const u8* luma, const u8* chroma, i32 width, i32 height) {
  if (width <= 0 || height <= 0) return;
  const ConstPlane8 lumaIn{luma, width, height};
  const ConstPlane8 pairs{chroma, width - width % 2, height / 2};
  const Plane8 lumaOut{dst, width, height};
  const Plane8 cb = lumaOut.Channel(1);
  const Plane8 cr = lumaOut.Channel(2);
  // A width or height of 1 leaves no pair, and `SpreadChromaRow` would then index before its row.
  const bool hasChroma = pairs.width > 0 && pairs.height > 0;

  ForEachRowBand(height, i64{kColourPlanes} * width, [&](int first, int last) {
    for (int y = first; y < last; ++y) {
      std::copy_n(lumaIn.Row(y), width, lumaOut.Row(y));
      if (hasChroma) {
        // With height 5 there are two chroma rows, so row 4 is held at 1 instead of 2.
        SpreadChromaRow(cb.Row(y), cr.Row(y), pairs.Row(std::min(y / 2, pairs.height - 1)), width);
      } else {
        std::fill_n(cb.Row(y), width, kNeutralChroma);
        std::fill_n(cr.Row(y), width, kNeutralChroma);
      }
    }
  });
}

void Img_Yuv444ToRgbInterleaved(u8* dst, const u8* src, i32 width, i32 height) {
  ConvertYuv444<RgbByMatrix, Rgb24>(dst, src, width, height);
}

void Img_Yuv444ToRgbPlanar(u8* dst, const u8* src, u16 width, u16 height) {
  ConvertYuv444<RgbViaLuma, PlanarRgb>(dst, src, width, height);
}

}  // namespace rq
