/*
 * Adapts a calibration record to the present lens positions. Each camera's projection is split
 * into intrinsics and pose, the focal lengths are scaled by a thin-lens ratio, and the projections
 * and camera 1's homography are rebuilt from the result. The infinity offset carries the old zero
 * of disparity over, so it has to be measured while the record still holds its old values.
 */
#include "rectification/focus.h"

#include <cmath>

#include "geometry/camera.h"
#include "geometry/svd.h"
#include "rectification/record_camera.h"

namespace rq {
namespace {

constexpr f64 kNegligibleOffset = 0.001;  // pixels

// Entries of a camera matrix.
constexpr int kFocalX = 0;
constexpr int kPrincipalX = 2;
constexpr int kFocalY = 4;

/// The distance from lens to sensor at `code` over that at calibration, by the thin-lens equation.
f64 ImageDistanceRatio(const CalibCamera512& camera, VcmCode code) {
  const auto inPixels = [&](f64 mm) {
    return mm / camera.pixelPitch * camera.imageWidth / camera.sensorWidth;
  };
  const f64 f = camera.focalLength;
  const f64 d = camera.objectDistance;
  // At `vcmInfinity` the lens sits one focal length from the sensor. With f = 4, a slope of 500
  // and a code 100 above infinity, the distance is 4 + 0.2 = 4.2.
  const f64 now = (code - f64{camera.vcmInfinity}) / camera.vcmSlope + f;
  // The divisor is the image distance for the calibration object: d = 400 and f = 4 give 1600 /
  // 396 = 4.04, so a present distance of 4.2 yields a ratio of about 1.04.
  return inPixels(now) / inPixels(d * f / (d - f));
}

PinholeCamera PinholeOf(const CalibCamera512& camera) {
  return DecomposeOrZero(Widened(camera.projection));
}

}  // namespace

Mat3 Refocused(Mat3 intrinsics, const CalibCamera512& camera, VcmCode code) {
  if (code == kVcmCodeNone) return intrinsics;
  const f64 ratio = ImageDistanceRatio(camera, code);
  intrinsics[kFocalX] *= ratio;
  intrinsics[kFocalY] *= ratio;
  return intrinsics;
}

u32 Rect_FocusCompensate(CalibRecord512* record, u32 code1, u32 code2) {
  const auto second = static_cast<VcmCode>(code1);
  const auto main = static_cast<VcmCode>(code2);
  // One code is enough to go on, because `Refocused` leaves the camera without a code as it is.
  if (second != kVcmCodeNone || main != kVcmCodeNone) {
    Rect_FocusCompensateCore(record, second, main);
  }
  return kAdjOk;
}

u32 Rect_FocusCompensate464(CalibRecord464* record, u32 code1, u32 code2) {
  return AdaptInWorkingForm(
      record, [&](CalibRecord512* working) { Rect_FocusCompensate(working, code1, code2); });
}

void Rect_FocusCompensateCore(CalibRecord512* record, VcmCode code1, VcmCode code2) {
  PinholeCamera second = PinholeOf(record->camera1);
  PinholeCamera main = PinholeOf(record->camera2);
  second.k = Refocused(second.k, record->camera1, code1);
  main.k = Refocused(main.k, record->camera2, code2);

  f64 offset;
  // This reads the homography and both projections from the record, so it must run before the
  // stores below.
  Rect_InfinityOffset(record, &offset);
  Mat3 rectifiedIntrinsics = main.k;
  rectifiedIntrinsics[kPrincipalX] += std::abs(offset) < kNegligibleOffset ? 0 : offset;

  // Camera 1's pixels go back through its intrinsics and rotation to a common direction, then
  // through camera 2's rotation and the rectified intrinsics.
  const Mat3 toRay = Product(InverseOrZero(second.r), InverseOrZero(second.k));
  const Mat3 toRectified = Product(rectifiedIntrinsics, Product(main.r, toRay));
  // The stored homography leads from the rectified image to camera 1's pixels, hence the inverse.
  record->camera1.rectHomography = Narrowed(InverseOrZero(toRectified));
  StoreUnitProjection(record->camera1, ProjectionOf(second));
  StoreUnitProjection(record->camera2, ProjectionOf(main));
}

void Rect_InfinityOffset(const CalibRecord512* record, f64* offset) {
  const PinholeCamera second = PinholeOf(record->camera1);
  const PinholeCamera main = PinholeOf(record->camera2);
  const Mat3 toRectified = InverseOrZero(Widened(record->camera1.rectHomography));
  // Read from the right: a ray of camera 2 is turned into camera 1's orientation, projected to its
  // pixels and carried into the rectified image.
  const Mat3 fromMainRay =
      Product(toRectified, Product(second.k, Product(second.r, InverseOrZero(main.r))));
  // The optical axis is the ray (0, 0, 1), so its image is the last column.
  *offset = fromMainRay[2] / fromMainRay[8] - main.k[kPrincipalX];
}

}  // namespace rq
