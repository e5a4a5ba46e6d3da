// Rewrites a calibration record for a camera that delivers only a window of its sensor.
// A window is {x, y, w, h} in sensor pixels.
#pragma once

#include <optional>

#include "calibration/records.h"
#include "geometry/matrix.h"
#include "rectification/lens_model.h"
#include "rectification/rescale.h"

namespace rq {

/// The homography `Hc` from the undistorted frame of `params` to the undistorted W x H image of the
/// window. Returns `kAdjOk`, or with nothing written `kAdjErrCropFit` or the lens model's code.
u32 Rect_CropHomography(f64 Hc[9], const LensDistortionParams* params, const f64* heights,
                        const f64* percentages, u8 count, u16 W, u16 H, const u16 crop[4]);

/// Makes camera 2 describe a W x H image of the window; camera 1's rectified frame follows it.
/// Returns `kAdjOk` or `kAdjErrCropFit`. After a failure, and for a window that is the whole
/// sensor, the record is untouched: its image size is then not W x H.
u32 Rect_RecordCrop512(CalibRecord512* record, u16 W, u16 H, const u16 crop[4]);

/// One camera, moved into a window.
struct CameraCrop {
  CalibCamera512 camera;           ///< its rectifying homography is still the old one
  Mat3 homography;                 ///< from the old undistorted image to the new one
  f64 principalX16, principalY16;  ///< the new principal point plus a half, before truncation
};

/// Nothing if no homography fits the window.
std::optional<CameraCrop> CropCamera(const CalibCamera512& camera, u16 W, u16 H, const u16 crop[4]);

constexpr bool IsWholeSensor(const CalibCamera512& camera, const u16 crop[4]) {
  return crop[0] == 0 && crop[1] == 0 && crop[2] == camera.sensorWidth &&
         crop[3] == camera.sensorHeight;
}

/// `LensParamsOf`, with the pixel pitch in the single precision that cropping uses.
LensDistortionParams CropLensParams(const CalibCamera512& camera, u16 width, u16 height);

}  // namespace rq
