// Resizing one channel of an interleaved plane (see `channel.h`) between any sizes, by area
// averaging along an axis that shrinks and by `ChannelAligned` interpolation along any other.
//
// `params` was built for the same four sizes. Nothing is written when a size is 0 or below;
// `Img_Shrink4xChannel8u` looks only at the destination's.
#pragma once

#include "base/types.h"
#include "image/resize_params.h"

namespace rq {

/// The destination is a plane of one channel.
void Img_ResampleChannel8u(u8* dst, const u8* src, i32 srcW, i32 srcH, i32 dstW, i32 dstH,
                           i32 srcStride, i32 dstStride, const ResizeParams* params);

/// The destination is interleaved too. Unless the height shrinks, samples are taken as signed and
/// the vertical pass limits its results to 0..67584. 32-bit samples must be below 2^23.
void Img_ResampleChannel16u(u16* dst, const u16* src, i32 srcW, i32 srcH, i32 dstW, i32 dstH,
                            i32 srcStride, i32 dstStride, const ResizeParams* params);
void Img_ResampleChannel32u(u32* dst, const u32* src, i32 srcW, i32 srcH, i32 dstW, i32 dstH,
                            i32 srcStride, i32 dstStride, const ResizeParams* params);

/// Averages boxes of 4 x 4 samples, rounding after each direction. Both planes are interleaved and
/// packed; the source has at least 4 dstW columns and holds 4 dstH rows, whatever `srcH` says.
void Img_Shrink4xChannel8u(u8* dst, const u8* src, i32 srcW, i32 srcH, i32 dstW, i32 dstH);

}  // namespace rq
