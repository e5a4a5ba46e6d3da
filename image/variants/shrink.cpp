/*
 * Handles two fixed reductions, 5:4 through the general resizer and 4:1 through a box reduction
 * run in bands of destination rows, with the general resizer taking sizes that miss the 4:1 ratio.
 */
#include "image/variants/shrink.h"

#include "base/plane.h"
#include "image/fixed_ratio.h"
#include "image/resize.h"

namespace rq {
namespace {

constexpr int kBoxSide = 4;

}  // namespace

void Img_Shrink5to4x8u(u8* dst, const u8* src, i32 srcW, i32 /*srcH*/, i32 dstW, i32 dstH) {
  // The source height comes from `dstH`: 8 rows out need 8 / 4 * 5 = 10 rows in.
  Img_Resize8u(dst, src, srcW, dstH / 4 * 5, dstW, dstH, Threading::kSerial);
}

void Img_Shrink4to1x8uBody(const Shrink4to1Job* job, int first, int last) {
  const Plane8 dst{job->dst, job->dstW, job->dstH};
  const ConstPlane8 src{job->src, job->srcW, kBoxSide * job->dstH};
  // Each thread takes its own scratch through `Mine()`, so bands can run at once without sharing
  // sums.
  ShrinkBoxRows<kBoxSide>(dst, src, job->rows->Mine(), first, last);
}

void Img_Downscale4x8u(u8* dst, const u8* src, u32 srcW, u32 srcH, u32 dstW, u32 dstH) {
  const Plane8 to{dst, static_cast<int>(dstW), static_cast<int>(dstH)};
  const ConstPlane8 from{src, static_cast<int>(srcW), static_cast<int>(srcH)};
  if (!HasRatio(to, from, kBoxSide, 1)) {
    Img_Resize8u(dst, src, from.width, from.height, to.width, to.height);
    return;
  }
  ThreadScratch<u8> rows(srcW);
  const Shrink4to1Job job{dst, src, &rows, from.width, to.width, to.height};
  ForEachRowBand(to.height, i64{kBoxSide} * from.width,
                 [&](int first, int last) { Img_Shrink4to1x8uBody(&job, first, last); });
}

}  // namespace rq
