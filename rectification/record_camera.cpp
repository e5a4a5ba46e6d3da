/*
 * Translates between a record's camera block and the types that the lens and projection code
 * computes with. The lens parameters describe a raw frame that shows the whole sensor and a grid
 * that covers the whole frame, with the optical centre rescaled to frame pixels.
 */
#include "rectification/record_camera.h"

#include <cmath>

#include "geometry/vector.h"

namespace rq {

void StoreUnitProjection(CalibCamera512& camera, const Mat34& projection) {
  // A projection means the same at any nonzero scale, so it can be brought to unit norm before it
  // is narrowed.
  const f64 norm = Mat_Norm(projection.data(), projection.size());
  camera.projection = Narrowed(Scaled(projection, 1 / norm));
}

LensDistortionParams LensParamsOf(const CalibCamera512& camera, u16 width, u16 height) {
  LensDistortionParams params{};
  params.refWidth = camera.refWidth;
  params.refHeight = camera.refHeight;
  params.sensorWidth = params.sensorWindowWidth = camera.sensorWidth;
  params.sensorHeight = params.sensorWindowHeight = camera.sensorHeight;
  params.frameWidth = params.windowWidth = width;
  params.frameHeight = params.windowHeight = height;
  params.mapWidth = camera.imageWidth;
  params.mapHeight = camera.imageHeight;
  params.pixelPitchUm = DiagonalPitchUm(camera.pixelPitch, camera.sensorWidth, camera.sensorHeight);
  params.tableCount = camera.distortionCount;
  if (HasPrincipalPoint(camera)) {
    Lens_PointRescale(&params.centreX, &params.centreY, width, height, camera.imageWidth,
                      camera.imageHeight, FromSixteenths(camera.principalX16),
                      FromSixteenths(camera.principalY16));
  } else {
    // Without a principal point the sensor's middle serves: 1999.5 on a sensor of 4000 becomes
    // 999.5 in a frame of 2000.
    Lens_PointRescale(&params.centreX, &params.centreY, width, height, camera.sensorWidth,
                      camera.sensorHeight, (camera.sensorWidth - 1) * 0.5,
                      (camera.sensorHeight - 1) * 0.5);
  }
  return params;
}

f64 DiagonalPitchUm(f32 pixelPitch, u16 sensorWidth, u16 sensorHeight) {
  const f64 diagonal = std::sqrt(Square<f64>(sensorWidth) + Square<f64>(sensorHeight));
  // The diagonal cancels except for rounding. A 0 x 0 sensor gives NaN, which no curve covers, so
  // no fit is found.
  return pixelPitch * kMicrometresPerMm * diagonal / diagonal;
}

}  // namespace rq
