// The two cameras as a calibration record describes them.
#pragma once

#include "calibration/records.h"
#include "geometry/camera.h"

namespace rq {

/// The calibration that the online correction starts from.
struct StereoCameras {
  explicit StereoCameras(const CalibRecord512& record);

  Mat3 h1;  ///< rectified pixel to undistorted camera pixel
  Mat3 h2;
  PinholeCamera camera1;
  PinholeCamera camera2;
  Vec3 angles1;  ///< rotations relative to camera 2, in degrees
  Vec3 angles2;
};

/// Fits the line 1e6 / Z = `slope` x d + `intercept` to the disparities d, in pixels of the
/// record's image size, of points at depths Z (cm) on rectified camera 1's axis.
void Dw_Record_Geometry(const CalibRecord512* record, f64* slope, f64* intercept);

}  // namespace rq
