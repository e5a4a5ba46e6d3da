/*
 * Models cameras with a thin lens, radial distortion and a position in space. `MainView` and
 * `SecondView` turn a lens code into an object distance, from which the `CameraView` constructor
 * derives focal length, centre and distortion in image pixels. `Project` leads from space to the
 * raw image and `Ray` back from there, while `ProjectToGrid` leaves the distortion out.
 */
#include "tests/support/synthetic_module.h"

#include <algorithm>
#include <limits>

#include "base/arithmetic.h"

namespace rq::test {
namespace {

SensorWindow Whole(ImageSize sensor) { return {0, 0, sensor.width, sensor.height}; }

/// The thin-lens equation, 1/f = 1/object + 1/image, solved for either distance.
f64 Conjugate(const SyntheticLens& lens, f64 distance) {
  // An infinite distance gives the focal length, and a distance equal to the focal length gives
  // infinity. With focal length 0.5, an object at 50 has its image at 1 / (2 - 0.02) = 0.505.
  return 1 / (1 / lens.focalLength - 1 / distance);
}

f64 ObjectDistance(const SyntheticLens& lens, VcmCode code, f64 withoutCode) {
  if (code == kVcmCodeNone) return withoutCode;
  // The code sets how far the lens stands beyond its focal length from the sensor. At
  // `vcmInfinity` that is 0, and the object distance becomes infinite.
  return Conjugate(lens, lens.focalLength + (code - lens.vcmInfinity) / lens.vcmSlope);
}

}  // namespace

SyntheticModule IdealModule(ImageSize sensor) {
  SyntheticModule module = {.sensor = sensor, .main = {}, .second = {}, .rotation = {}};
  module.secondObjectDistance = module.objectDistances[0];
  return module;
}

SensorWindow CentredCrop(ImageSize sensor, ImageSize size) {
  const auto even = [](int length) { return length + length % 2; };
  // The largest window of the wanted shape: one side fills the sensor and the other follows. For a
  // sensor of 4000 x 3000 and a size of 1920 x 1080, the width of 5334 is cut to 4000, the height
  // is 2250, and the window starts at (0, 375).
  const int width = std::min(even(sensor.height * size.width / size.height), sensor.width);
  const int height = std::min(even(sensor.width * size.height / size.width), sensor.height);
  return {(sensor.width - width) / 2, (sensor.height - height) / 2, width, height};
}

f64 CornerHeight(const SyntheticModule& module) {
  return module.pixelPitch *
         std::sqrt(Square(module.sensor.width / 2.0) + Square(module.sensor.height / 2.0));
}

CameraView::CameraView(const SyntheticModule& module, const SyntheticLens& lens, f64 objectDistance,
                       const SensorWindow& window, ImageSize size, const SpacePoint& position,
                       const Turn& turn)
    : size_(size), position_(position), turn_(turn) {
  const f64 imageDistance = Conjugate(lens, objectDistance);
  const f64 scaleX = static_cast<f64>(size.width) / window.width;
  const f64 scaleY = static_cast<f64>(size.height) / window.height;
  focal_ = {scaleX * imageDistance / module.pixelPitch, scaleY * imageDistance / module.pixelPitch};
  // Pixel centres lie at whole coordinates, so the image's edge is at -0.5. A whole sensor 4000
  // wide, shown 1000 wide without decentring, has its centre at 500 - 0.5 = 499.5.
  centre_ = {scaleX * (module.sensor.width / 2.0 + lens.decentring.x - window.x) - 0.5,
             scaleY * (module.sensor.height / 2.0 + lens.decentring.y - window.y) - 0.5};
  // `distortion` is in percent at the sensor's corner. The squared slope there cancels the square
  // here, so a value of 2 makes the factor in `Project` 1.02.
  bend_ = lens.distortion / 100 * Square(imageDistance / CornerHeight(module));
  // Must come last, as it reads the size, centre, focal length and bend set above.
  fit_ = MeasureFit();
}

ImagePoint CameraView::Project(const SpacePoint& point) const {
  const ImagePoint slope = Slopes(point);
  const f64 distorting = 1 + bend_ * (Square(slope.x) + Square(slope.y));
  return {centre_.x + focal_.x * distorting * slope.x, centre_.y + focal_.y * distorting * slope.y};
}

ImagePoint CameraView::ProjectToGrid(const SpacePoint& point) const {
  const ImagePoint slope = Slopes(point);
  const ImagePoint focal = GridFocalLength();
  return {centre_.x + focal.x * slope.x, centre_.y + focal.y * slope.y};
}

SpacePoint CameraView::Ray(ImagePoint raw) const {
  const ImagePoint slope = {(raw.x - centre_.x) / focal_.x, (raw.y - centre_.y) / focal_.y};
  // Inverts the distortion of `Project`. The third component stays 1 in the camera's own frame,
  // which makes multiples of the ray depths along its axis.
  const f64 factor = UndistortingFactor(Square(slope.x) + Square(slope.y));
  return turn_.Undo({factor * slope.x, factor * slope.y, 1});
}

ImagePoint CameraView::Slopes(const SpacePoint& point) const {
  const SpacePoint local = turn_.Apply(point - position_);
  // The point must lie ahead of the camera: z = 0 divides by zero, and a point behind would appear
  // mirrored.
  return {local.x / local.z, local.y / local.z};
}

/// Solves s + q s^3 = 1 by Newton's method, from the start of its series.
f64 CameraView::UndistortingFactor(f64 rawSlopeSquared) const {
  constexpr int kSteps = 2;
  // A raw slope r belongs to the true slope s r, and putting that into the distortion formula
  // gives the equation with q = bend r^2. For q = 0.02 the start is 0.98, and the first step
  // already reaches 0.98111.
  const f64 q = bend_ * rawSlopeSquared;
  f64 s = 1 - q;
  for (int step = 0; step < kSteps; ++step) s -= (s + q * s * s * s - 1) / (1 + 3 * q * s * s);
  return s;
}

/// The smallest undistorting factor on the image's border. The factor is monotonic in the radius,
/// so that is at a corner or where a side comes nearest to the centre.
f64 CameraView::MeasureFit() const {
  f64 fit = std::numeric_limits<f64>::max();
  for (const f64 x : {-0.5, size_.width - 0.5}) {
    for (const f64 y : {-0.5, size_.height - 0.5}) {
      // One term alone stands for the point of a side level with the centre, both together for the
      // corner.
      const f64 across = Square((x - centre_.x) / focal_.x);
      const f64 down = Square((y - centre_.y) / focal_.y);
      fit = std::min({fit, UndistortingFactor(across), UndistortingFactor(down),
                      UndistortingFactor(across + down)});
    }
  }
  return fit;
}

CameraView MainView(const SyntheticModule& module, const Shot& shot) {
  return {module, module.main,
          ObjectDistance(module.main, shot.lensCode, module.objectDistances[0]),
          shot.crop.value_or(Whole(module.sensor)), shot.size};
}

CameraView SecondView(const SyntheticModule& module, const Shot& shot) {
  const SensorWindow shown = shot.crop.value_or(Whole(module.sensor));
  // The second camera is not cropped, but gets the main image's scale. If a crop 2000 wide out of
  // 4000 is shown 1000 wide, the second image is 2000 wide. Adding half the divisor rounds to
  // nearest.
  const auto scaled = [](int length, int to, int from) { return (length * to + from / 2) / from; };
  const ImageSize size = {scaled(module.sensor.width, shot.size.width, shown.width),
                          scaled(module.sensor.height, shot.size.height, shown.height)};
  // The second camera sits to the left of the main one, and the shot's drift is applied after the
  // module's own rotation.
  return {module,
          module.second,
          ObjectDistance(module.second, shot.secondLensCode, module.secondObjectDistance),
          Whole(module.sensor),
          size,
          {-module.baseline, 0, 0},
          Turn().Then(module.rotation).Then(shot.drift)};
}

f64 TrueDisparity(const SyntheticModule& module, const Shot& shot, f64 depth) {
  // The same formula as in `Render`, for a single depth in cm, which must not be 0.
  return MainView(module, shot).GridFocalLength().x * module.baseline / depth;
}

}  // namespace rq::test
