// One camera of a calibration record, as the lens model and the warps see it.
#pragma once

#include <array>

#include "base/arithmetic.h"
#include "calibration/records.h"
#include "geometry/matrix.h"
#include "rectification/lens_model.h"

namespace rq {

inline constexpr u32 kCamera1 = 1;  ///< the second camera
inline constexpr u32 kCamera2 = 2;  ///< the main camera

constexpr bool IsCamera(u32 camera) { return camera == kCamera1 || camera == kCamera2; }

/// The block of camera 1, or for any other number that of camera 2.
template <typename Record>
auto& CameraOf(Record& record, u32 camera) {
  return camera == kCamera1 ? record.camera1 : record.camera2;
}

/// Stores `projection`, scaled to unit Frobenius norm.
void StoreUnitProjection(CalibCamera512& camera, const Mat34& projection);

/// A coordinate of a principal point in pixels.
constexpr f64 FromSixteenths(f64 coordinate) { return coordinate / kPrincipalScale; }

/// A coordinate in 1/16 pixel as a record stores it: truncated, and 0 if it is negative.
constexpr u16 StoredPrincipal(f64 sixteenths) {
  return static_cast<u16>(SaturateCast<u32>(sixteenths));
}

constexpr bool HasPrincipalPoint(const CalibCamera512& camera) {
  return camera.principalX16 != 0 || camera.principalY16 != 0;
}

/// The lens parameters of a `width` x `height` frame that shows the camera's whole sensor, under a
/// grid of the camera's image size. The optical centre is the principal point if there is one, else
/// the middle of the sensor.
LensDistortionParams LensParamsOf(const CalibCamera512& camera, u16 width, u16 height);

/// The pixel pitch as the sensor's diagonal in micrometres over its diagonal in pixels.
f64 DiagonalPitchUm(f32 pixelPitch, u16 sensorWidth, u16 sensorHeight);

/// A camera's distortion table in millimetres and percent.
struct CameraTable {
  std::array<f64, kDistortionSlots> heights;
  std::array<f64, kDistortionSlots> percents;
  u8 count;  ///< may exceed the slots; the lens model refuses that

  /// Converts the stored values in the precision `Real`: f32 for maps, f64 for points.
  template <typename Real>
  static CameraTable Of(const CalibCamera512& camera, u16 count) {
    CameraTable table{{}, {}, SaturateCast<u8>(count)};
    for (int i = 0; i < kDistortionSlots; ++i) {
      table.heights[i] = camera.distortionHeights[i] * static_cast<Real>(kDistortionUnit);
      table.percents[i] = camera.distortionPercent[i] * static_cast<Real>(kDistortionUnit);
    }
    return table;
  }

  LensTable View() const { return {heights.data(), percents.data(), count}; }
};

}  // namespace rq
