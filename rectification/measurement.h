// The distance in space between two points of the main camera's disparity map.
#pragma once

#include "base/types.h"

namespace rq {

/// Measures with the first record that `Cal_RecordRead` finds in the last six arguments; the lens
/// code has no effect. `points` is (x1, y1, d1, x2, y2, d2) in pixels of the W x H map, and is
/// turned in place into the record's orientation. The distance is in the calibration's unit of
/// length, and not finite for a disparity of 0.
///
/// Returns 0, or with nothing written `kMeasErrCalib` for a record that cannot be read or describes
/// no camera, or `kMeasErrRatio` for a map that is not the record's image scaled by one factor.
u32 Meas_PointDistance(f64* distance, i32 W, i32 H, f64 points[6], const u8* container,
                       u32 containerSize, const u8* moduleData, u32 moduleDataLen,
                       u32 layoutSelector, u32 lensCode);

/// Places both points at the depth `b` M[0] / d along their rays through the camera matrix `M`.
void Meas_BackProjectDistance(f64* distance, const f64 M[9], f64 b, f64 x1, f64 y1, f64 d1, f64 x2,
                              f64 y2, f64 d2);

/// Turns a point of a W x H image by an `OrientationCode`; 0 is upright as well. Any other code
/// writes nothing.
void Meas_TurnPoint(f64* outX, f64* outY, i32 code, u32 W, u32 H, f64 x, f64 y);

}  // namespace rq
