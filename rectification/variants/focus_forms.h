// Other forms of focus compensation, among them one for the main lens alone.
#pragma once

#include "rectification/focus.h"

namespace rq {

/// `Rect_FocusCompensate` under other names.
u32 Rect_FocusCompensateTwin(CalibRecord512* record, u32 code1, u32 code2);
void Rect_FocusCompensateBare(CalibRecord512* record, u32 code1, u32 code2);

/// Zooms camera 2's projection and camera 1's rectified image about the rectified principal point,
/// by camera 2's change of magnification. `kVcmCodeNone` changes nothing.
void Rect_FocusCompensateMainCore(CalibRecord512* record, VcmCode code);

/// The same for the low 16 bits of `code`. Returns `kAdjOk` or the conversion's failure.
u32 Rect_FocusCompensateMain(CalibRecord512* record, u32 code);
u32 Rect_FocusCompensateMain464(CalibRecord464* record, u32 code);

}  // namespace rq
