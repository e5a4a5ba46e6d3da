/*
 * Fits both cameras of a record to new sizes or crop windows and freezes the resulting point
 * transfers. `Rect_PointParamsPrepare` works on a copy in a fixed order: rescale when nothing is
 * cropped, compensate focus, crop otherwise, shift, then fill the three blocks. Cropping also
 * yields the principal points that `FreezeTransfer` uses to move the lens centre.
 */
#include "rectification/variants/pair_adaptation.h"

#include "geometry/svd.h"
#include "rectification/focus.h"
#include "rectification/record_camera.h"

namespace rq {
namespace {

/// In the last slot of `distortionHeights`: the table counts in 0.01 percent.
constexpr i16 kCoarseTableMark = 100;

/// The size that a camera is adapted to, and its principal point from cropping; 0 without.
struct AdaptedView {
  u16 width, height;
  f64 principalX16 = 0, principalY16 = 0;
};

bool HasSensorSize(const CalibCamera512& camera, const u16 crop[4]) {
  return crop[2] == camera.sensorWidth && crop[3] == camera.sensorHeight;
}

u32 FreezeTransfer(LensPointParams* block, const CalibCamera512& camera, const AdaptedView& view,
                   LensDirection direction) {
  LensDistortionParams params = CropLensParams(camera, view.width, view.height);
  // A principal point of 0 means that no crop supplied one, and the centre from `CropLensParams`
  // then stands.
  if (HasPrincipalPoint(camera) && view.principalX16 != 0 && view.principalY16 != 0) {
    Lens_PointRescale(&params.centreX, &params.centreY, view.width, view.height, camera.imageWidth,
                      camera.imageHeight, FromSixteenths(view.principalX16),
                      FromSixteenths(view.principalY16));
  }
  auto table = CameraTable::Of<f64>(camera, camera.distortionCount);
  // The mark in the last slot picks the divisor: a stored 250 means 2.5 percent with it and 0.25
  // percent without.
  const f64 stepsPerPercent = camera.distortionHeights.back() == kCoarseTableMark ? 100 : 1000;
  for (int i = 0; i < kDistortionSlots; ++i) {
    table.percents[i] = camera.distortionPercent[i] / stepsPerPercent;
  }
  return Lens_PointParamsBuild(block, &params, Widened(camera.rectHomography).data(),
                               table.heights.data(), table.percents.data(), table.count,
                               direction == LensDirection::kInverse, true);
}

}  // namespace

u32 Rect_RectifiedShift(CalibRecord512* record, f64 d) {
  auto& homography = record->camera1.rectHomography;
  // The homography takes rectified points as input, so moving the image right means subtracting
  // `d` first. With `d` = 5, position 105 now reads what position 100 read before.
  homography = Narrowed(Product(Widened(homography), Mat3{1, 0, -d, 0, 1, 0, 0, 0, 1}));
  return kAdjOk;
}

u32 Rect_RecordCropPair512(CalibRecord512* record, u16 W1, u16 H1, const u16 crop1[4], u16 W2,
                           u16 H2, const u16 crop2[4]) {
  f64 px1, py1, px2, py2;
  return Rect_RecordCropPair512Ex(record, W1, H1, crop1, W2, H2, crop2, &px1, &py1, &px2, &py2);
}

u32 Rect_RecordCropPair512Ex(CalibRecord512* record, u16 W1, u16 H1, const u16 crop1[4], u16 W2,
                             u16 H2, const u16 crop2[4], f64* px1, f64* py1, f64* px2, f64* py2) {
  // The four principal points stay unwritten on this path, so a caller that reads them must set
  // them beforehand, as the zeros in `AdaptedView` do.
  if (IsWholeSensor(record->camera1, crop1) && IsWholeSensor(record->camera2, crop2)) return kAdjOk;
  // Both crops are worked out before the record is touched; if either fails, neither camera has
  // changed.
  const auto second = CropCamera(record->camera1, W1, H1, crop1);
  const auto main = CropCamera(record->camera2, W2, H2, crop2);
  if (!second || !main) return kAdjErrCropFit;
  record->camera1 = second->camera;
  record->camera2 = main->camera;
  auto& homography = record->camera1.rectHomography;
  // Read from right to left: a point of the new rectified frame goes back through camera 2's crop,
  // then through the homography, then into camera 1's cropped image.
  homography = Narrowed(
      Product(second->homography, Product(Widened(homography), InverseOrZero(main->homography))));
  *px1 = second->principalX16;
  *py1 = second->principalY16;
  *px2 = main->principalX16;
  *py2 = main->principalY16;
  return kAdjOk;
}

u32 Rect_PointParamsPrepare(LensPointParams* block1, LensPointParams* block2,
                            LensPointParams* block3, const CalibRecord512* source, u16 W2, u16 H2,
                            u16 W1, u16 H1, f64 shift, VcmCode code2, VcmCode code1,
                            const u16 crop2[4], const u16 crop1[4]) {
  CalibRecord512 record = *source;
  AdaptedView second{W1, H1}, main{W2, H2};
  // One window that differs from its sensor's size is enough to send both cameras down the crop
  // path.
  const bool cropped =
      !HasSensorSize(record.camera1, crop1) || !HasSensorSize(record.camera2, crop2);
  if (!cropped) Rect_RecordRescale512Pair(&record, W1, H1, W2, H2);
  Rect_FocusCompensate(&record, code1, code2);
  if (cropped) {
    const u32 code =
        Rect_RecordCropPair512Ex(&record, W1, H1, crop1, W2, H2, crop2, &second.principalX16,
                                 &second.principalY16, &main.principalX16, &main.principalY16);
    if (code != kAdjOk) return code;
  }
  // The shift comes last so that it counts pixels of the final rectified frame; a later crop that
  // changes the scale would scale the shift too.
  Rect_RectifiedShift(&record, shift);

  // The list is built in full before the loop looks at it, so all three transfers are attempted. A
  // failure in the first does not keep the other two blocks from being written, and the first
  // failing code in this order is returned.
  for (const u32 code : {FreezeTransfer(block1, record.camera2, main, LensDirection::kForward),
                         FreezeTransfer(block2, record.camera1, second, LensDirection::kForward),
                         FreezeTransfer(block3, record.camera2, main, LensDirection::kInverse)}) {
    if (code != kLensOk) return code;
  }
  return kAdjOk;
}

}  // namespace rq
