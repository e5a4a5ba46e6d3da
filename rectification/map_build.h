// Builds the forward maps that initialisation caches for every calibration set.
#pragma once

#include "calibration/records.h"
#include "rectification/undistort_map.h"

namespace rq {

/// Builds a camera's forward map into a raw image of W x H. The map has the camera's `imageWidth` x
/// `imageHeight` entries, so that is what `map` must hold. Returns 0, `kRectErrBadArgument` for a
/// camera other than 1 or 2, or the failure of `Lens_UndistortMapBuild`.
u32 Rect_MapBuild512(UndistortMap* map, const CalibRecord512* record, u16 W, u16 H, u32 camera);

/// The same for the record's working form; also returns the conversion's failure.
u32 Rect_MapBuild464(UndistortMap* map, const CalibRecord464* record, u16 W, u16 H, u32 camera);

}  // namespace rq
