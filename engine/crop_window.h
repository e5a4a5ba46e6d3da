// Whether the main image shows all of its sensor or only a window of it.
#pragma once

#include <array>
#include <optional>

#include "base/types.h"

namespace rq {

/// x, y, width and height in pixels of the main camera's sensor.
using CropWindow = std::array<u16, 4>;

/// What the calibration says of the main camera's shape.
struct CalibratedShape {
  i32 imageWidth;
  i32 imageHeight;
  i32 sensorWidth;
  i32 sensorHeight;
  bool croppable;  ///< whether its records can be adapted to a window
};

struct CropPlan {
  std::optional<CropWindow> window;
  i32 camera1Width;  ///< the second camera always delivers its whole view
  i32 camera1Height;
};

/// Plans main images of `width` x `height`, both 1 to 65535. A 4:3 sensor that delivers another
/// shape does so from a centred window. Returns 0, `kCoreErrBadAspect`, `kCoreErrCropUnsupported`
/// or `kCoreErrCropOutside`.
u32 PlanCrop(CropPlan* plan, const CalibratedShape& shape, i32 width, i32 height);

}  // namespace rq
