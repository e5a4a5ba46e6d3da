/*
 * Converts between Euler angles in degrees and row-major rotation matrices; the value forms wrap
 * the pointer forms, so both give the same results.
 */
#include "geometry/rotation.h"

#include <cmath>

#include "base/arithmetic.h"

namespace rq {

Mat3 WithoutNoise(Mat3 rotation) {
  for (f64& entry : rotation) {
    // The cosine of 90 degrees comes out near 6e-17, because the angle in radians is rounded, and
    // becomes 0 here.
    if (std::abs(entry) < kRotationNoise) entry = 0;
  }
  return rotation;
}

void Geo_EulerToRotation(f64* r, const f64* angles) {
  const auto [x, y, z] = Scaled(Load<Vec3>(angles), kRadiansPerDegree);
  const f64 cx = std::cos(x), sx = std::sin(x);
  const f64 cy = std::cos(y), sy = std::sin(y);
  const f64 cz = std::cos(z), sz = std::sin(z);
  Store(r, WithoutNoise({cz * cy, cz * sy * sx - sz * cx, cz * sy * cx + sz * sx,  //
                         sz * cy, sz * sy * sx + cz * cx, sz * sy * cx - cz * sx,  //
                         -sy, cy * sx, cy * cx}));
}

void Geo_RotationToEuler(f64* angles, const f64* r) {
  // r[7] and r[8] are cos(y) sin(x) and cos(y) cos(x), so this root is |cos(y)|; never being
  // negative, it keeps the middle angle within [-90, 90].
  const f64 cosY = std::sqrt(Square(r[7]) + Square(r[8]));
  const Vec3 radians = {std::atan2(r[7], r[8]), std::atan2(-r[6], cosY), std::atan2(r[3], r[0])};
  Store(angles, Scaled(radians, kDegreesPerRadian));
}

Mat3 RotationFromEuler(const Vec3& angles) {
  Mat3 rotation;
  Geo_EulerToRotation(rotation.data(), angles.data());
  return rotation;
}

Vec3 EulerFromRotation(const Mat3& rotation) {
  Vec3 angles;
  Geo_RotationToEuler(angles.data(), rotation.data());
  return angles;
}

}  // namespace rq
