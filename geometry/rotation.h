// Rotation matrices and Euler angles. Angles are in degrees at every interface.
#pragma once

#include "geometry/matrix.h"

namespace rq {

inline constexpr f64 kRadiansPerDegree = 0.017453292519943295;
inline constexpr f64 kDegreesPerRadian = 57.29577951308232;

/// An entry of a rotation that is smaller than this is rounding noise.
inline constexpr f64 kRotationNoise = 1e-10;

/// `rotation` with its noise set to 0, so that quarter turns are exact.
Mat3 WithoutNoise(Mat3 rotation);

/// `r` (3x3) = Rz(ez) Ry(ey) Rx(ex) for `angles` = (ex, ey, ez), without noise.
void Geo_EulerToRotation(f64* r, const f64* angles);

/// The `angles` (ex, ey, ez) of the rotation `r`, with ey in [-90, 90].
void Geo_RotationToEuler(f64* angles, const f64* r);

/// The two conversions for values.
Mat3 RotationFromEuler(const Vec3& angles);
Vec3 EulerFromRotation(const Mat3& rotation);

}  // namespace rq
