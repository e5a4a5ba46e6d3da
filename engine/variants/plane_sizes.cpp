/*
 * Adapts the resizing functions to callers that name the target first, by reordering the
 * arguments.
 */
#include "engine/variants/plane_sizes.h"

#include "image/resize.h"
#include "refinement/output/resample.h"

namespace rq {

void Eng_Plane8_Resize(u8* dst, u16 dstW, u16 dstH, const u8* src, u16 srcW, u16 srcH) {
  Img_Resize8u(dst, src, srcW, srcH, dstW, dstH);
}

void Eng_Plane16_Resize(u16* dst, u16 dstW, u16 dstH, const u16* src, u16 srcW, u16 srcH) {
  const ResizeParams params = Img_ResizeParams_Build(srcW, srcH, dstW, dstH);
  // The widths are given a second time as row lengths, since the rows are packed.
  Img_Resample16u(dst, src, srcW, srcH, dstW, dstH, srcW, dstW, &params);
}

void Eng_Decimate2x16u_Fwd(u16* dst, u16 /*dstW*/, u16 /*dstH*/, const u16* src, u32 srcW,
                           u32 srcH) {
  Ref_Decimate2x16u(dst, src, srcW, srcH);
}

}  // namespace rq
