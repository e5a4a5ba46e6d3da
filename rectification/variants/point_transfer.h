// Carries points and regions between a camera's raw image and the rectified frame.
//
// Points are packed pairs (x, y). Every operation returns 0, or with nothing written
// `kRectErrNoRecord` for a null record and `kRectErrHomography` when it needs an inverse that does
// not exist. Those that pass through a lens also return the failure of `Lens_PointsTransfer`.
#pragma once

#include "calibration/records.h"
#include "rectification/record_camera.h"
#include "rectification/registry.h"

namespace rq {

/// From the rectified frame to the camera's undistorted grid if `toCamera`, else back. A camera
/// other than 1 is camera 2. The two forms may differ by a rounding.
u32 Rect_PointsHomography(f32* out, const f32* in, i32 count, const CalibRecord512* record,
                          i32 camera, i8 toCamera);
u32 Rect_PointsHomographyPar(f32* out, const f32* in, i32 count, const CalibRecord512* record,
                             i32 camera, i8 toCamera);

/// The same for `n` points in separate arrays; also returns the conversion's failure.
u32 Rect_PointMap464(f64* outX, f64* outY, const f64* inX, const f64* inY, u32 n,
                     const CalibRecord464* record, u32 camera, u8 toCamera);

/// From the rectified frame to the camera's raw image of W x H if `toRaw`, else back. Toward the
/// raw image, `kLensErrPointPass` comes with all points written.
u32 Rect_PointsTransfer(f32* out, const f32* in, u32 count, const CalibRecord512* record, u16 W,
                        u16 H, i32 camera, u8 toRaw);

/// Four points into camera 1's raw image, and out of camera 2's.
u32 Rect_QuadRectToRaw1(f32 out[8], const f32 in[8], const CalibRecord512* record, u16 W, u16 H);
u32 Rect_QuadRawToRect2(f32 out[8], const f32 in[8], const CalibRecord512* record, u16 W, u16 H);

/// Where camera 1 sees a region {x, y, w, h} of camera 2, at infinity or at `disparity`. Both
/// regions are in camera 2's sensor pixels; the result is the bounding box, grown to the same
/// shape.
u32 Rect_RoiMainToSecond(f64 out[4], const f64 in[4], const CalibRecord512* record);
u32 Rect_RoiMainToSecondAt(f64 out[4], const f64 in[4], const CalibRecord512* record,
                           f64 disparity);

}  // namespace rq
