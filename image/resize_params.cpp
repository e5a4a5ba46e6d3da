/*
 * Computes an integer walk for each axis on its own and puts a floating-point scale beside it that
 * takes no part in the walk.
 */
#include "image/resize_params.h"

#include <algorithm>

namespace rq {
namespace {

f64 AxisScale(i32 srcLen, i32 dstLen) {
  // Going from 4 to 8 or from 8 to 4 gives 128 alike.
  const i32 longer = std::max(srcLen, dstLen);
  return longer == 0 ? 0 : std::min(srcLen, dstLen) * f64{kResizeOne} / longer;
}

}  // namespace

ResizeParams Img_ResizeParams_Build(i32 srcW, i32 srcH, i32 dstW, i32 dstH) {
  return {.srcW = srcW,
          .srcH = srcH,
          .dstW = dstW,
          .dstH = dstH,
          .horz = BuildResizeAxis(srcW, dstW),
          .horzScale = AxisScale(srcW, dstW),
          .vert = BuildResizeAxis(srcH, dstH),
          .vertScale = AxisScale(srcH, dstH)};
}

}  // namespace rq
