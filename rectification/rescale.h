// Rewrites a calibration record for another image size.
#pragma once

#include "calibration/records.h"

namespace rq {

// The codes of rescaling, focus compensation and cropping.
inline constexpr u32 kAdjOk = 0xA000;
inline constexpr u32 kAdjErrCropFit = 0xA114;

/// Makes one camera describe a W x H image; its rectified frame is scaled alike. The projection is
/// normalised, and a homography without an inverse becomes zero, which every warp refuses. A camera
/// other than 1 or 2 changes nothing. Returns `kAdjOk`.
u32 Rect_RecordRescale512(CalibRecord512* record, i32 W, i32 H, u32 camera);

/// Rescales each camera to its own size; the rectified frame follows camera 2, whose own homography
/// stays as it is. Returns `kAdjOk`.
u32 Rect_RecordRescale512Pair(CalibRecord512* record, i32 W1, i32 H1, i32 W2, i32 H2);

/// As `Rect_RecordRescale512`, but the projection is not normalised, and the principal point, which
/// refers to the reference size, stays.
u32 Rect_RecordRescale464(CalibRecord464* record, i32 W, i32 H, u32 camera);

}  // namespace rq
