#include "image/variants/plane_twins.h"

#include <algorithm>

#include "base/buffer.h"
#include "image/border.h"
#include "image/median.h"
#include "image/rotate.h"

namespace rq {

void Img_Median16s(i16* dst, const i16* src, u16 w, u16 h) {
  Buffer<i16> scratch(Area(w, h));
  MedianFilter(dst, src, w, h, scratch.data());
}

u8 Img_Median9Of8u(u8* values) { return MedianOfNine(values); }

i16 Img_Median9Of16s(i16* values) { return MedianOfNine(values); }

void Img_PadReplicate8u(u8* dst, const u8* src, u16 dstW, u16 /*dstH*/, u16 srcW, u16 srcH, u8 left,
                        u8 right, u8 top, u8 bottom) {
  const auto nearest = [](int index, int length) { return std::clamp(index, 0, length - 1); };
  PadPlane({dst, left + srcW + right, top + srcH + bottom, dstW}, {src, srcW, srcH}, left, top,
           nearest);
}

void Img_Rotate90CwPixel8u(u8* plane, i32 w, i32 h, i32 useThreads) {
  Img_Rotate90Cw8u(plane, w, h, useThreads);
}

void Img_Rotate90CcwPixel8u(u8* plane, i32 w, i32 h, i32 useThreads) {
  Img_Rotate90Ccw8u(plane, w, h, useThreads);
}

}  // namespace rq
