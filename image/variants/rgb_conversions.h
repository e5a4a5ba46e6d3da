// Conversions between RGB and YCbCr that no frame needs.
#pragma once

#include "base/types.h"

namespace rq {

/// `PlanarYuv444` to `Rgb24`, with the colours of `Img_Yuv444ToRgbPlanar`.
void Img_Yuv444ToRgb24ViaLuma(u8* dst, const u8* src, u16 width, u16 height);

}  // namespace rq
