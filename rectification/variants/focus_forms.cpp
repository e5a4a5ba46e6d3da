/*
 * Adjusts a calibration record for focus, either by handing both lens codes to
 * `Rect_FocusCompensate` or by compensating for camera 2 alone. The second way derives one zoom
 * matrix in the rectified frame and applies it to both cameras' data; its 464 form runs the same
 * step on a converted record.
 */
#include "rectification/variants/focus_forms.h"

#include "geometry/camera.h"
#include "geometry/svd.h"
#include "rectification/record_camera.h"

namespace rq {

u32 Rect_FocusCompensateTwin(CalibRecord512* record, u32 code1, u32 code2) {
  return Rect_FocusCompensate(record, code1, code2);
}

void Rect_FocusCompensateBare(CalibRecord512* record, u32 code1, u32 code2) {
  Rect_FocusCompensate(record, code1, code2);
}

void Rect_FocusCompensateMainCore(CalibRecord512* record, VcmCode code) {
  if (code == kVcmCodeNone) return;
  CalibCamera512& second = record->camera1;
  CalibCamera512& main = record->camera2;
  const Mat3 toRectified = InverseOrZero(Widened(second.rectHomography));
  const Mat3 intrinsics = DecomposeOrZero(Product(toRectified, Widened(second.projection))).k;
  // New intrinsics times the inverse of the old. If refocusing scales the focal length by 1.02
  // about a fixed principal point c, a rectified x becomes 1.02 * (x - c) + c.
  const Mat3 zoom = Product(Refocused(intrinsics, main, code), InverseOrZero(intrinsics));
  // The stored homography runs from the rectified frame to the camera, so the zoom is put on its
  // inverse and the product is inverted back.
  second.rectHomography = Narrowed(InverseOrZero(Product(zoom, toRectified)));
  StoreUnitProjection(main, Product(zoom, Widened(main.projection)));
}

u32 Rect_FocusCompensateMain(CalibRecord512* record, u32 code) {
  Rect_FocusCompensateMainCore(record, static_cast<VcmCode>(code));
  return kAdjOk;
}

u32 Rect_FocusCompensateMain464(CalibRecord464* record, u32 code) {
  return AdaptInWorkingForm(
      record, [&](CalibRecord512* working) { Rect_FocusCompensateMain(working, code); });
}

}  // namespace rq
