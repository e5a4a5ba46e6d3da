// The lens code of a record, and the choice of a record by the position of the lens.
#pragma once

#include <array>

#include "calibration/records.h"

namespace rq {

/// The main camera's focus at each of the calibrated distances.
using FocusModels = std::array<FocusModel, kFocusDistances>;

/// The actuator code that focuses a thin lens at `objectDistance`, truncated.
i64 LensCodeOf(const FocusModel& focus);

/// The index of the object distance whose lens code is nearest to `lensCode`, the first of equals.
/// The lens and its actuator are those of the first model.
u32 NearestByLensCode(const FocusModels& models, i32 lensCode);

}  // namespace rq
