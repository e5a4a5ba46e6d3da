// A dual-camera module whose optics are known exactly: two thin lenses with radial distortion. It
// is the ground truth of the tests, so it follows the plain definitions and calls no library code.
#pragma once

#include <array>
#include <optional>

#include "calibration/records.h"
#include "tests/support/space.h"

namespace rq::test {

struct ImageSize {
  int width = 0;
  int height = 0;

  bool operator==(const ImageSize&) const = default;
};

/// A position in an image; the centres of pixels lie at whole numbers.
struct ImagePoint {
  f64 x = 0;
  f64 y = 0;
};

/// The part of a sensor that an image shows, in sensor pixels.
struct SensorWindow {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

inline constexpr ImageSize kSensor4To3 = {4000, 3000};
inline constexpr ImageSize kSensor16To9 = {4000, 2250};
inline constexpr ImageSize kSensor3To4 = {3000, 4000};
inline constexpr ImageSize kSensor9To16 = {2250, 4000};

struct SyntheticLens {
  f64 focalLength = 3.5;  ///< mm
  /// Percent at half the sensor's diagonal; it grows with the square of the image height.
  f64 distortion = 0;
  ImagePoint decentring = {};  ///< the optical centre less the sensor's, in sensor pixels
  f64 vcmSlope = 2000;         ///< lens codes per mm of travel
  f64 vcmInfinity = 100;
};

/// By default a phone's module, with every flaw that calibration describes.
struct SyntheticModule {
  ImageSize sensor = kSensor4To3;  ///< of both cameras
  f64 pixelPitch = 0.00112;        ///< mm
  SyntheticLens main = {.focalLength = 3.5, .distortion = 1.5, .decentring = {12, -8}};
  SyntheticLens second = {.focalLength = 3.45, .distortion = -3, .decentring = {-20, 14}};

  f64 baseline = 1.2;  ///< cm that the second camera stands to the left of the main one
  /// Takes directions from the main camera's frame to the second's.
  TurnAngles rotation = {0.6, -0.4, 1.0};

  /// Where the main lens was focused for each record, in mm, nearest first. By default their lens
  /// codes are 353, 161 and 112.
  std::array<f64, kFocusDistances> objectDistances = {100, 400, 2000};
  f64 secondObjectDistance = 600;  ///< the second lens was focused there for all records

  /// The size of the images that the records describe.
  ImageSize CalibrationSize() const { return {sensor.width / 2, sensor.height / 2}; }
};

/// Two equal, parallel cameras without distortion. Without lens codes, their raw images are
/// rectified already.
SyntheticModule IdealModule(ImageSize sensor = kSensor4To3);

/// How one pair of images is taken.
struct Shot {
  ImageSize size = {1280, 960};  ///< of the main image
  /// With `kVcmCodeNone` a lens stands where it stood for record 0.
  VcmCode lensCode = 247;
  VcmCode secondLensCode = kVcmCodeNone;
  TurnAngles drift = {};  ///< how far the second camera has turned since it was calibrated
  /// The main image shows only this. The second shows its whole sensor, at the same scale.
  std::optional<SensorWindow> crop = {};
};

/// The largest centred window of `sensor` that has the shape of `size`.
SensorWindow CentredCrop(ImageSize sensor, ImageSize size);

/// One camera as it takes one image.
class CameraView {
 public:
  /// A camera at `position` whose lens focuses at `objectDistance` mm.
  CameraView(const SyntheticModule& module, const SyntheticLens& lens, f64 objectDistance,
             const SensorWindow& window, ImageSize size, const SpacePoint& position = {},
             const Turn& turn = {});

  ImageSize size() const { return size_; }
  const SpacePoint& position() const { return position_; }
  const Turn& turn() const { return turn_; }
  ImagePoint opticalCentre() const { return centre_; }

  /// Where a point appears in the raw image.
  ImagePoint Project(const SpacePoint& point) const;

  /// The direction from `position()` in which a raw pixel looks; it is 1 cm deep for this camera.
  SpacePoint Ray(ImagePoint raw) const;

  /// The point that a raw pixel shows `depth` cm along this camera's axis.
  SpacePoint PointAt(ImagePoint raw, f64 depth) const { return position_ + depth * Ray(raw); }

  /// The focal lengths of the undistorted grid in pixels. The grid has the image's size and is
  /// magnified until the raw image just fills it.
  ImagePoint GridFocalLength() const { return {focal_.x / fit_, focal_.y / fit_}; }

  /// Where a point appears in the undistorted grid. The main camera's grid is the rectified image.
  ImagePoint ProjectToGrid(const SpacePoint& point) const;

 private:
  ImagePoint Slopes(const SpacePoint& point) const;
  f64 UndistortingFactor(f64 rawSlopeSquared) const;
  f64 MeasureFit() const;

  ImageSize size_;
  SpacePoint position_;
  Turn turn_;
  ImagePoint focal_;   // pixels per unit of slope
  ImagePoint centre_;  // pixels
  f64 bend_;           // a slope s appears as s (1 + bend_ s^2)
  f64 fit_;
};

CameraView MainView(const SyntheticModule& module, const Shot& shot);
CameraView SecondView(const SyntheticModule& module, const Shot& shot);

/// f B / Z: by how many pixels a point `depth` cm away lies further right in the rectified second
/// image than in the rectified main image.
f64 TrueDisparity(const SyntheticModule& module, const Shot& shot, f64 depth);

/// Half the sensor's diagonal in mm.
f64 CornerHeight(const SyntheticModule& module);

}  // namespace rq::test
