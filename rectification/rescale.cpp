/*
 * Scales the projection, principal point and homography of stored cameras by the ratio of new to
 * old image size. Each entry point first replaces the size, which yields the factors that the
 * later steps need, then scales the matrices in widened form and writes them back into the same
 * record. The 512 forms share one path for all but the homography, whose factors depend on which
 * camera the rectified frame follows.
 */
#include "rectification/rescale.h"

#include "base/arithmetic.h"
#include "geometry/scaling.h"
#include "geometry/svd.h"
#include "rectification/record_camera.h"

namespace rq {
namespace {

struct Factors {
  f64 x, y;
};

/// Gives the camera its new image size and returns new over old, rounded to single precision.
template <typename Camera>
Factors Resize(Camera& camera, i32 width, i32 height) {
  // The old size must be read before the stores below replace it, or both factors would be 1.
  // Going from 1920 to 960 columns gives x = 0.5.
  const Factors factors{RoundedToSingle(static_cast<f64>(width) / camera.imageWidth),
                        RoundedToSingle(static_cast<f64>(height) / camera.imageHeight)};
  camera.imageWidth = static_cast<u16>(width);
  camera.imageHeight = static_cast<u16>(height);
  return factors;
}

Mat34 ScaledProjection(Mat34 projection, Factors factors) {
  Geo_ScaleProjection(projection.data(), factors.x, factors.y);
  return projection;
}

Mat3 ScaledHomography(Mat3 homography, Factors to, Factors from) {
  Geo_RescaleHomography(homography.data(), to.x, to.y, from.x, from.y);
  return homography;
}

u16 ScaledPrincipal(u16 coordinate, f64 factor) {
  if (coordinate == 0) return 0;  // not given
  // Scaling is done in pixels: a stored 160 enters as 10.
  const f64 pixels = RescaleCoordinate(FromSixteenths(coordinate), factor);
  return StoredPrincipal(pixels * kPrincipalScale);
}

/// Rescales all of a camera but its homography.
Factors RescaleView(CalibCamera512& camera, i32 width, i32 height) {
  const Factors factors = Resize(camera, width, height);
  StoreUnitProjection(camera, ScaledProjection(Widened(camera.projection), factors));
  camera.principalX16 = ScaledPrincipal(camera.principalX16, factors.x);
  camera.principalY16 = ScaledPrincipal(camera.principalY16, factors.y);
  return factors;
}

}  // namespace

u32 Rect_RecordRescale512(CalibRecord512* record, i32 W, i32 H, u32 camera) {
  if (!IsCamera(camera)) return kAdjOk;
  CalibCamera512& block = CameraOf(*record, camera);
  const Factors factors = RescaleView(block, W, H);
  // The mapping into the rectified frame is what gets scaled, hence the inversion before and
  // after.
  const Mat3 toRectified = InverseOrZero(Widened(block.rectHomography));
  block.rectHomography = Narrowed(InverseOrZero(ScaledHomography(toRectified, factors, factors)));
  return kAdjOk;
}

u32 Rect_RecordRescale512Pair(CalibRecord512* record, i32 W1, i32 H1, i32 W2, i32 H2) {
  const Factors factors1 = RescaleView(record->camera1, W1, H1);
  const Factors factors2 = RescaleView(record->camera2, W2, H2);
  auto& homography = record->camera1.rectHomography;
  // Needs both cameras' factors. If only camera 1 is halved, `to` is 0.5 and `from` is 1.
  homography = Narrowed(ScaledHomography(Widened(homography), factors1, factors2));
  return kAdjOk;
}

u32 Rect_RecordRescale464(CalibRecord464* record, i32 W, i32 H, u32 camera) {
  if (!IsCamera(camera)) return kAdjOk;
  CalibCamera464& block = CameraOf(*record, camera);
  const Factors factors = Resize(block, W, H);
  block.projection = Narrowed(ScaledProjection(Widened(block.projection), factors));
  block.rectHomography =
      Narrowed(ScaledHomography(Widened(block.rectHomography), factors, factors));
  return kAdjOk;
}

}  // namespace rq
