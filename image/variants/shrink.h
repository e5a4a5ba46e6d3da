// Reductions by one ratio each. They give the samples of `Img_Resize8u`; rows are packed.
#pragma once

#include "base/parallel.h"
#include "base/types.h"

namespace rq {

/// Four fifths in both directions, on the calling thread. `dstW` and `dstH` are multiples of 4 and
/// `srcW` is 5 dstW / 4. It reads 5 dstH / 4 rows, whatever `srcH` says.
void Img_Shrink5to4x8u(u8* dst, const u8* src, i32 srcW, i32 srcH, i32 dstW, i32 dstH);

/// What the threads of a 4:1 reduction share.
struct Shrink4to1Job {
  u8* dst = nullptr;
  const u8* src = nullptr;
  ThreadScratch<u8>* rows = nullptr;  ///< `srcW` bytes for each thread
  i32 srcW = 0;                       ///< 4 x `dstW`
  i32 dstW = 0;
  i32 dstH = 0;
};

/// The loop body of `Img_Downscale4x8u`: makes the destination rows [first, last).
void Img_Shrink4to1x8uBody(const Shrink4to1Job* job, int first, int last);

/// A quarter in both directions, on the team. Other sizes go to `Img_Resize8u`.
void Img_Downscale4x8u(u8* dst, const u8* src, u32 srcW, u32 srcH, u32 dstW, u32 dstH);

}  // namespace rq
