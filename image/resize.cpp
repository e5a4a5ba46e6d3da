/*
 * Resizes planes either by a compiled ratio or by a walk described in `ResizeParams`. The 8-bit
 * resize tries the ratios first and builds parameters only when none fits; callers with their own
 * parameters or strides enter at the resampling functions, which share one template.
 */
#include "image/resize.h"

#include "base/plane.h"
#include "image/fixed_ratio.h"
#include "image/separable.h"

namespace rq {
namespace {

template <typename T>
void Resample(Plane<T> dst, Plane<const T> src, const ResizeParams& params, Threading threading) {
  if (!CanResize(dst, src)) return;
  // The horizontal walk goes into the row rule, while the vertical one is passed on separately.
  const GenericRowRule<> rowRule(params.horz, src.width, dst.width,
                                 static_cast<int>(params.horzStart));
  ResampleSeparably(dst, src, params.vert, rowRule, threading);
}

bool ShrinkByCommonRatio(Plane8 dst, ConstPlane8 src, Threading threading) {
  // The chain stops at the first ratio that both axes meet, so at most one resize runs: 640 x 480
  // to 240 x 180 fits 8 : 3, as 640 * 3 = 240 * 8 and 480 * 3 = 180 * 8.
  return ResizeIfRatio<2, 1>(dst, src, threading) || ResizeIfRatio<3, 1>(dst, src, threading) ||
         ResizeIfRatio<4, 1>(dst, src, threading) || ResizeIfRatio<6, 1>(dst, src, threading) ||
         ResizeIfRatio<5, 4>(dst, src, threading) || ResizeIfRatio<8, 3>(dst, src, threading) ||
         ResizeIfRatio<16, 3>(dst, src, threading);
}

}  // namespace

void Img_Resize8u(u8* dst, const u8* src, i32 srcW, i32 srcH, i32 dstW, i32 dstH,
                  Threading threading) {
  if (ShrinkByCommonRatio({dst, dstW, dstH}, {src, srcW, srcH}, threading)) return;
  const ResizeParams params = Img_ResizeParams_Build(srcW, srcH, dstW, dstH);
  // Rows are packed here, so the widths serve as strides.
  Img_Resample8u(dst, src, srcW, srcH, dstW, dstH, srcW, dstW, &params, threading);
}

void Img_Resample8u(u8* dst, const u8* src, i32 srcW, i32 srcH, i32 dstW, i32 dstH, i32 srcStride,
                    i32 dstStride, const ResizeParams* params, Threading threading) {
  Resample<u8>({dst, dstW, dstH, dstStride}, {src, srcW, srcH, srcStride}, *params, threading);
}

void Img_Resample16u(u16* dst, const u16* src, i32 srcW, i32 srcH, i32 dstW, i32 dstH,
                     i32 srcStride, i32 dstStride, const ResizeParams* params,
                     Threading threading) {
  Resample<u16>({dst, dstW, dstH, dstStride}, {src, srcW, srcH, srcStride}, *params, threading);
}

}  // namespace rq
