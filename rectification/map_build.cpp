/*
 * Turns one camera's block of a calibration record into a forward undistortion map. Both entry
 * points check the camera number before they select a block, derive the lens parameters for the
 * raw image and share one builder; they differ in the record's form and in the pixel pitch.
 */
#include "rectification/map_build.h"

#include "rectification/conversion.h"
#include "rectification/record_camera.h"
#include "rectification/registry.h"

namespace rq {
namespace {

u32 BuildForwardMap(UndistortMap* map, const CalibCamera512& camera,
                    const LensDistortionParams& params) {
  const auto table = CameraTable::Of<f32>(camera, params.tableCount);
  f64 fitX, fitY;
  const u32 code = Lens_UndistortMapBuild(map, &params, table.heights.data(), table.percents.data(),
                                          table.count, false, &fitX, &fitY, true);
  // `kLensOk` is 0xD000, so success has to be translated to the 0 promised here.
  return code == kLensOk ? 0 : code;
}

}  // namespace

u32 Rect_MapBuild512(UndistortMap* map, const CalibRecord512* record, u16 W, u16 H, u32 camera) {
  if (!IsCamera(camera)) return kRectErrBadArgument;
  const CalibCamera512& block = CameraOf(*record, camera);
  LensDistortionParams params = LensParamsOf(block, W, H);
  // Replaces the pitch that `LensParamsOf` passes through the sensor's diagonal, which can differ
  // in the last digits.
  params.pixelPitchUm = block.pixelPitch * kMicrometresPerMm;
  return BuildForwardMap(map, block, params);
}

u32 Rect_MapBuild464(UndistortMap* map, const CalibRecord464* record, u16 W, u16 H, u32 camera) {
  if (!IsCamera(camera)) return kRectErrBadArgument;
  return WithWorkingForm(*record, [&](const CalibRecord512* working) {
    const CalibCamera512& block = CameraOf(*working, camera);
    return BuildForwardMap(map, block, LensParamsOf(block, W, H));
  });
}

}  // namespace rq
