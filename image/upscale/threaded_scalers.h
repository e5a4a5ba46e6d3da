// Fronts that share the work of the plane scalers among threads and give the same samples.
// Rows are packed. Nothing is written when a size is 0 or below.
#pragma once

#include "base/plane.h"
#include "image/fixed_ratio.h"

namespace rq {

/// `Img_Upscale8u`, on the team where both axes grow by 4.
void Img_Upscale8u4xParallel(u8* dst, const u8* src, i32 srcW, i32 srcH, i32 dstW, i32 dstH);

/// `Img_Upscale16u`, on the team where both axes grow by 2 or 4, or by 4 only.
void Img_Upscale16uParallel(u16* dst, const u16* src, i32 srcW, i32 srcH, i32 dstW, i32 dstH);
void Img_Upscale16u4xParallel(u16* dst, const u16* src, i32 srcW, i32 srcH, i32 dstW, i32 dstH);

/// `Img_Downscale16u`, on the team where both axes shrink by 2.
void Img_Downscale16uParallel(u16* dst, const u16* src, i32 srcW, i32 srcH, i32 dstW, i32 dstH);

/// Resizes the three planes of a `PlanarYuv444` side by side, as `Img_Upscale8u` does when both
/// axes grow and else as `Img_Resize8u`. The destination's size comes first.
void Img_Resize3Planes8u(u8* dst, const u8* src, i32 dstW, i32 dstH, i32 srcW, i32 srcH);

/// The vertical passes of the enlargers' loops: `lines`, as wide as `src`, receives what `taps`
/// gives for the destination rows from `first` on.
void Img_Upscale8u4xV_Rows(Plane8 lines, ConstPlane8 src, const AxisTaps& taps, int first);
void Img_Upscale16u2xV_Rows(Plane16 lines, ConstPlane16 src, const AxisTaps& taps, int first);
void Img_Upscale16u4xV_Rows(Plane16 lines, ConstPlane16 src, const AxisTaps& taps, int first);

/// Their horizontal passes: each of `lines` becomes a row of `dst`.
void Img_Upscale8u4xH_Rows(Plane8 dst, ConstPlane8 lines, const FixedRatioRowRule<1, 4>& rule);
void Img_Upscale16u2xH_Rows(Plane16 dst, ConstPlane16 lines, const FixedRatioRowRule<1, 2>& rule);
void Img_Upscale16u4xH_Rows(Plane16 dst, ConstPlane16 lines, const FixedRatioRowRule<1, 4>& rule);

/// The loop body of `Img_Downscale16uParallel`: makes the rows [first, last) of `dst`. `line` is
/// scratch for one source row.
void Img_Downscale16u2x_Rows(Plane16 dst, ConstPlane16 src, u16* line, int first, int last);

}  // namespace rq
