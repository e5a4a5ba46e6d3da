/*
 * Converts focus distances to actuator codes with the thin-lens equation and picks the calibrated
 * distance whose code is closest to a given one. All candidates use the first model's lens and
 * actuator, so they differ only in object distance.
 */
#include "calibration/lens_code.h"

#include <algorithm>
#include <cmath>

#include "base/arithmetic.h"

namespace rq {

i64 LensCodeOf(const FocusModel& focus) {
  const f32 imageDistance =
      (focus.objectDistance * focus.focalLength) / (focus.objectDistance - focus.focalLength);
  // With a focal length of 4 and an object at 104, the image forms at 416 / 100 = 4.16, so the
  // lens travels 0.16.
  const f32 travel = imageDistance - focus.focalLength;
  return SaturateCast<i64>(std::fma(travel, focus.vcmSlope, focus.vcmInfinity));
}

FocusModels WithFirstLens(const FocusModels& models) {
  FocusModels shared;
  shared.fill(models[0]);
  for (int k = 0; k < kFocusDistances; ++k) shared[k].objectDistance = models[k].objectDistance;
  return shared;
}

u32 NearestByLensCode(const FocusModels& models, i32 lensCode) {
  const FocusModels shared = WithFirstLens(models);
  std::array<f32, kFocusDistances> errors;
  for (int k = 0; k < kFocusDistances; ++k) {
    // Codes count in 32 bits, and those of a damaged record wrap.
    const auto difference =
        static_cast<i32>(static_cast<u32>(lensCode) - static_cast<u32>(LensCodeOf(shared[k])));
    errors[k] = std::abs(static_cast<f32>(difference));
  }
  return static_cast<u32>(std::min_element(errors.begin(), errors.end()) - errors.begin());
}

}  // namespace rq
