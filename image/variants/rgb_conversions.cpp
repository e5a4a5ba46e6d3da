#include "image/variants/rgb_conversions.h"

#include "image/ycbcr.h"

namespace rq {

void Img_Yuv444ToRgb24ViaLuma(u8* dst, const u8* src, u16 width, u16 height) {
  ConvertYuv444<RgbViaLuma, RgbLayout::kInterleaved>(dst, src, width, height);
}

}  // namespace rq
