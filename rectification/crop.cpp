/*
 * Adapts a calibration record to a camera that delivers only a window of its sensor. `CropCamera`
 * fits a homography from the old undistorted image to the new one, then moves the principal point,
 * projection and sizes along with it. `Rect_RecordCrop512` applies this to camera 2 and corrects
 * camera 1's homography to match, writing to the record only after the fit has succeeded.
 */
#include "rectification/crop.h"

#include "geometry/homography.h"
#include "geometry/svd.h"
#include "rectification/record_camera.h"

namespace rq {
namespace {

constexpr int kCorners = 4;

/// The outer corners of the pixels from (left, top) to (right, bottom), as homogeneous points.
std::array<f64, 3 * kCorners> OuterCorners(f64 left, f64 top, f64 right, f64 bottom) {
  // Pixel centres have whole coordinates, so the edges lie half a pixel further out. Both calls
  // list the corners in the same order, which is what pairs them for the fit.
  return {left - 0.5,  top - 0.5,    1,  //
          right + 0.5, top - 0.5,    1,  //
          right + 0.5, bottom + 0.5, 1,  //
          left - 0.5,  bottom + 0.5, 1};
}

}  // namespace

u32 Rect_CropHomography(f64 Hc[9], const LensDistortionParams* params, const f64* heights,
                        const f64* percentages, u8 count, u16 W, u16 H, const u16 crop[4]) {
  f64 x[kCorners], y[kCorners];
  const u32 code = Lens_CropCorners(x, y, params, W, H, crop, heights, percentages, count, true);
  if (code != kLensOk) return code;
  // Two opposite corners suffice, as the window is treated as an upright rectangle. Columns 100 to
  // 739 span 99.5 to 739.5; fitted to W = 320 that gives a scale of exactly 0.5.
  const auto window = OuterCorners(x[0], y[0], x[2], y[2]);
  const auto image = OuterCorners(0, 0, W - 1, H - 1);
  return Geo_HomographyLsq(Hc, window.data(), image.data(), kCorners) ? kAdjOk : kAdjErrCropFit;
}

u32 Rect_RecordCrop512(CalibRecord512* record, u16 W, u16 H, const u16 crop[4]) {
  if (IsWholeSensor(record->camera2, crop)) return kAdjOk;
  const auto main = CropCamera(record->camera2, W, H, crop);
  if (!main) return kAdjErrCropFit;
  record->camera2 = main->camera;
  auto& homography = record->camera1.rectHomography;
  // The inverse stands on the right because a point of the new rectified frame must first return
  // to the old one, where the old homography applies.
  homography = Narrowed(Product(Widened(homography), InverseOrZero(main->homography)));
  return kAdjOk;
}

std::optional<CameraCrop> CropCamera(const CalibCamera512& camera, u16 W, u16 H,
                                     const u16 crop[4]) {
  const LensDistortionParams params = CropLensParams(camera, camera.imageWidth, camera.imageHeight);
  const auto table = CameraTable::Of<f64>(camera, camera.distortionCount);
  Mat3 homography;
  const u32 code = Rect_CropHomography(homography.data(), &params, table.heights.data(),
                                       table.percents.data(), table.count, W, H, crop);
  if (code != kAdjOk) return std::nullopt;

  f64 x, y;
  Lens_PointRescale(&x, &y, camera.sensorWidth, camera.sensorHeight, camera.imageWidth,
                    camera.imageHeight, params.centreX, params.centreY);
  // The centre is now in sensor pixels, the unit of the window's origin, so the origin can be
  // subtracted before scaling to W x H.
  Lens_PointRescale(&x, &y, W, H, crop[2], crop[3], x - crop[0], y - crop[1]);

  CameraCrop cropped{camera, homography, x * kPrincipalScale + 0.5, y * kPrincipalScale + 0.5};
  StoreUnitProjection(cropped.camera, Product(homography, Widened(camera.projection)));
  cropped.camera.principalX16 = StoredPrincipal(cropped.principalX16);
  cropped.camera.principalY16 = StoredPrincipal(cropped.principalY16);
  // The new principal point is measured in the W x H image, so the reference size must equal it;
  // `Rect_Record512To464` then scales by 1.
  cropped.camera.imageWidth = cropped.camera.refWidth = W;
  cropped.camera.imageHeight = cropped.camera.refHeight = H;
  // The window becomes the sensor, so a further crop is given relative to it.
  cropped.camera.sensorWidth = crop[2];
  cropped.camera.sensorHeight = crop[3];
  return cropped;
}

LensDistortionParams CropLensParams(const CalibCamera512& camera, u16 width, u16 height) {
  LensDistortionParams params = LensParamsOf(camera, width, height);
  params.pixelPitchUm = camera.pixelPitch * static_cast<f32>(kMicrometresPerMm);
  return params;
}

}  // namespace rq
