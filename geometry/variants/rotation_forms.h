// Rotations as an axis and an angle in degrees, and the rotation between two sets of directions.
#pragma once

#include "base/types.h"

namespace rq {

/// The angle in degrees that has this cosine, which rounding may have pushed past 1 or -1.
f64 DegreesFromCosine(f64 cosine);

/// `r` (3x3) = the rotation about the unit vector `axis` by Rodrigues' formula, without noise.
/// `r` may be `axis`.
void Geo_AxisAngleToRotation(f64* r, const f64* axis, f64 angleDeg);
void Geo_AxisAngleToRotationTwin(f64* r, const f64* axis, f64 angleDeg);

/// The unit `axis` and the angle, 0 to 180, of the rotation `r`. The identity gives (1, 0, 0) and
/// 0; the axis of a half turn has its largest component negative.
void Geo_RotationToAxisAngle(f64* axis, f64* angleDeg, const f64* r);

/// The rotation `r` that best turns the directions `a` onto the directions `b` (n x 3 each, of any
/// length; a zero one counts for nothing) (Kabsch 1976). Returns false with `r` untouched when the
/// decomposition fails, and with `r` the identity when only a reflection fits.
bool Geo_RotationBetweenDirections(f64* r, const f64* a, const f64* b, int n);

/// The same as `Geo_EulerToRotation` and `Geo_RotationToEuler`.
void Geo_EulerToRotationCopy(f64* r, const f64* angles);
void Geo_RotationToEulerTwin(f64* angles, const f64* r);

}  // namespace rq
