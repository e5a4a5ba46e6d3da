// The colour conversions on the path of a frame. Rows are packed, source and destination must not
// overlap, and an empty image writes nothing.
#pragma once

#include "base/types.h"

namespace rq {

/// Makes a `PlanarYuv444` from a luma plane and (width / 2) x (height / 2) pairs of Cr and Cb, in
/// that order. Each pair is repeated over its 2 x 2 block. An odd last row or column takes the
/// chroma of the one before it; an image too thin to have any is grey.
void Img_SemiPlanar420ToYuv444(u8* dst, const u8* luma, const u8* chroma, i32 width, i32 height);

/// `PlanarYuv444` to `Rgb24`: the bytes R, G and B of each pixel in turn.
void Img_Yuv444ToRgbInterleaved(u8* dst, const u8* src, i32 width, i32 height);

/// `PlanarYuv444` to `PlanarRgb`: the planes R, G and B. Green comes from the luma equation, so the
/// colours may differ slightly from those of `Img_Yuv444ToRgbInterleaved`.
void Img_Yuv444ToRgbPlanar(u8* dst, const u8* src, u16 width, u16 height);

}  // namespace rq
