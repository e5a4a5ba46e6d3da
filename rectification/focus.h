// Corrects a calibration record for where the lenses are focused now. A lens that moves away from
// its sensor lengthens the camera's focal length in pixels by the same ratio.
#pragma once

#include "calibration/records.h"
#include "geometry/matrix.h"
#include "rectification/conversion.h"
#include "rectification/rescale.h"

namespace rq {

/// Runs `Rect_FocusCompensateCore` unless both codes are `kVcmCodeNone`. Only the low 16 bits of a
/// code count, as a signed number. Returns `kAdjOk`.
u32 Rect_FocusCompensate(CalibRecord512* record, u32 code1, u32 code2);

/// The same on the working form, which is converted back even without codes: principal points
/// become whole pixels. Returns `kAdjOk`, or the conversion's failure with the record untouched.
u32 Rect_FocusCompensate464(CalibRecord464* record, u32 code1, u32 code2);

/// Scales the focal lengths of each camera that has a code, and rebuilds camera 1's homography so
/// that its rectified image has camera 2's orientation and intrinsics. The zero of disparity stays
/// where it was. A focus model without meaning leaves a homography that the warps refuse.
void Rect_FocusCompensateCore(CalibRecord512* record, VcmCode code1, VcmCode code2);

/// The disparity, in pixels, of the point at infinity on camera 2's optical axis.
void Rect_InfinityOffset(const CalibRecord512* record, f64* offset);

/// `intrinsics` with the focal lengths that `camera` has at `code`, against those at calibration.
Mat3 Refocused(Mat3 intrinsics, const CalibCamera512& camera, VcmCode code);

/// Applies `adapt` to the working form of `record`. Returns `kAdjOk` or the conversion's failure.
template <typename Adapt>
u32 AdaptInWorkingForm(CalibRecord464* record, const Adapt& adapt) {
  return WithWorkingForm(*record, [&](CalibRecord512* working) {
    adapt(working);
    Rect_Record512To464(record, working);
    return kAdjOk;
  });
}

}  // namespace rq
