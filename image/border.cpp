/*
 * Both functions wrap raw pointers as planes, whose sizes follow from the margins, and work row by
 * row.
 */
#include "image/border.h"

namespace rq {

void Img_PadMirror8u(u8* dst, const u8* src, u16 dstW, u16 /*dstH*/, u16 srcW, u16 srcH, u8 left,
                     u8 right, u8 top, u8 bottom) {
  const Plane8 padded{dst, left + srcW + right, top + srcH + bottom, dstW};
  PadPlane(padded, {src, srcW, srcH}, left, top, MirrorIndex);
}

void Img_Crop8u(u8* dst, const u8* src, u16 srcW, u16 srcH, u16 left, u16 right, u16 top,
                u16 bottom) {
  const Plane8 cropped{dst, srcW - left - right, srcH - top - bottom};
  // The difference is an int, so 10 columns less 6 and 5 give -1; a height below 1 just skips the
  // loop.
  if (cropped.width <= 0) return;
  const ConstPlane8 source{src, srcW, srcH};
  for (int y = 0; y < cropped.height; ++y) {
    std::copy_n(source.Row(top + y) + left, cropped.width, cropped.Row(y));
  }
}

}  // namespace rq
