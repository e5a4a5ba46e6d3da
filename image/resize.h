// Changing the size of a plane: by area averaging along an axis that shrinks, and by linear
// interpolation along any other. Columns are resampled first, then rows, and each pass rounds.
//
// Source and destination must not overlap. Nothing is written when a size is 0 or below.
#pragma once

#include "base/parallel.h"
#include "base/types.h"
#include "image/resize_params.h"

namespace rq {

/// Resizes a plane with packed rows. Common ratios take a faster path to the samples of
/// `Img_Resample8u`. A `SideJob` passes `Threading::kSerial`.
void Img_Resize8u(u8* dst, const u8* src, i32 srcW, i32 srcH, i32 dstW, i32 dstH,
                  Threading threading = Threading::kParallel);

/// The generic resamplers. Strides count samples; `params` was built for the same four sizes.
void Img_Resample8u(u8* dst, const u8* src, i32 srcW, i32 srcH, i32 dstW, i32 dstH, i32 srcStride,
                    i32 dstStride, const ResizeParams* params,
                    Threading threading = Threading::kSerial);
void Img_Resample16u(u16* dst, const u16* src, i32 srcW, i32 srcH, i32 dstW, i32 dstH,
                     i32 srcStride, i32 dstStride, const ResizeParams* params,
                     Threading threading = Threading::kSerial);

}  // namespace rq
