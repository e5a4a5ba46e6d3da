// Resamples a disparity map from the rectified geometry into a camera's raw geometry.
#pragma once

#include "calibration/records.h"
#include "rectification/lens_model.h"
#include "rectification/record_camera.h"
#include "rectification/registry.h"

namespace rq {

/// Warps the W x H map `in` into `out`, which must not overlap it. Pixels that the rectified frame
/// does not show become `kDispNone`. The camera's image size must be W x H, and `padColumns` what
/// the work buffer was planned with.
///
/// A single map is warped fastest with `kRebuildTransient` for both `rebuildMap` and `rebuildLut`.
/// For several maps under one record, pass `kRebuild` for the first one's `rebuildLut`, and then
/// `kReuse` for both. What is kept for one camera spoils what was kept for the other.
///
/// Returns 0, or with nothing written: the failure of `Lens_UndistortMapBuild`;
/// `kRectErrBadArgument`; `kRectErrHomography`; `kRectErrBadSize`; or `kRectErrNull` for `kReuse`
/// without a work buffer.
u32 Rect_BackWarpDepth(u16* out, const u16* in, u32 camera, const CalibRecord512* record, u16 W,
                       u16 H, u32 padColumns, u32 rebuildMap, u32 rebuildLut);

/// The same for the record's working form; also returns the conversion's failure.
u32 Rect_BackWarpDepth464(u16* out, const u16* in, u32 camera, const CalibRecord464* record, u16 W,
                          u16 H, u32 padColumns, u32 rebuildMap, u32 rebuildLut);

/// The same for lens parameters of the caller's choice. Only `rect` of the output is written.
u32 Rect_BackWarpDepthCore(u16* out, const u16* in, u32 camera, const CalibRecord512* record, u16 W,
                           u16 H, const u16 rect[4], const LensDistortionParams* params,
                           u32 padColumns, u32 rebuildMap, u32 rebuildLut);

}  // namespace rq
