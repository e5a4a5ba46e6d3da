// The lens code of a record, and the choice of a record by the position of the lens.
#pragma once

#include <array>

#include "calibration/records.h"

namespace rq {

/// The main camera's focus at each of the calibrated distances.
using FocusModels = std::array<FocusModel, kFocusDistances>;

/// The actuator code that focuses a thin lens at `objectDistance`, truncated.
i64 LensCodeOf(const FocusModel& focus);

/// The three object distances, each with the lens and the actuator of the first model.
FocusModels WithFirstLens(const FocusModels& models);

/// The index of the object distance whose lens code is nearest to `lensCode`, the first of equals.
/// The codes are those of `WithFirstLens(models)`.
u32 NearestByLensCode(const FocusModels& models, i32 lensCode);

}  // namespace rq
