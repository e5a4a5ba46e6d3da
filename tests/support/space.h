// Points and rotations for the synthetic cameras. They share no code with the library.
#pragma once

#include <array>
#include <cmath>
#include <numbers>

#include "base/types.h"

namespace rq::test {

/// A point or a direction in cm, as the main camera sees it: x to the right, y down, z ahead.
struct SpacePoint {
  f64 x = 0;
  f64 y = 0;
  f64 z = 0;
};

inline SpacePoint operator+(const SpacePoint& a, const SpacePoint& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline SpacePoint operator-(const SpacePoint& a, const SpacePoint& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline SpacePoint operator*(f64 s, const SpacePoint& a) { return {s * a.x, s * a.y, s * a.z}; }

inline f64 Dot(const SpacePoint& a, const SpacePoint& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline SpacePoint Cross(const SpacePoint& a, const SpacePoint& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline f64 Length(const SpacePoint& a) { return std::sqrt(Dot(a, a)); }
inline SpacePoint Unit(const SpacePoint& a) { return (1 / Length(a)) * a; }

/// Degrees about the x, y and z axes, applied in this order.
struct TurnAngles {
  f64 x = 0;
  f64 y = 0;
  f64 z = 0;
};

/// A rotation, as the images of the three axes.
struct Turn {
  std::array<SpacePoint, 3> axes = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

  SpacePoint Apply(const SpacePoint& p) const {
    return p.x * axes[0] + p.y * axes[1] + p.z * axes[2];
  }
  SpacePoint Undo(const SpacePoint& p) const {
    return {Dot(p, axes[0]), Dot(p, axes[1]), Dot(p, axes[2])};
  }

  /// This rotation followed by another.
  Turn Then(const TurnAngles& angles) const {
    Turn turned = *this;
    for (SpacePoint& axis : turned.axes) {
      TurnInPlane(axis.y, axis.z, angles.x);
      TurnInPlane(axis.z, axis.x, angles.y);
      TurnInPlane(axis.x, axis.y, angles.z);
    }
    return turned;
  }

 private:
  static void TurnInPlane(f64& u, f64& v, f64 degrees) {
    const f64 radians = degrees * (std::numbers::pi / 180);
    const f64 turnedU = std::cos(radians) * u - std::sin(radians) * v;
    v = std::sin(radians) * u + std::cos(radians) * v;
    u = turnedU;
  }
};

}  // namespace rq::test
