// Sets of homogeneous points: packed rows of (x, y, w) in an image or (X, Y, Z, W) in space.
#pragma once

#include "geometry/matrix.h"

namespace rq {

template <size_t N>
using HomogeneousPoint = std::array<f64, N>;

/// The same point with 1 as its last coordinate.
inline Vec3 Dehomogenised(const Vec3& p) { return {p[0] / p[2], p[1] / p[2], 1}; }

inline HomogeneousPoint<4> Dehomogenised(const HomogeneousPoint<4>& p) {
  const f64 reciprocal = 1 / p[3];
  return {p[0] * reciprocal, p[1] * reciprocal, p[2] * reciprocal, 1};
}

/// Point `index` of a set, dehomogenised.
template <size_t N>
HomogeneousPoint<N> AffinePoint(const f64* points, int index) {
  return Dehomogenised(Load<HomogeneousPoint<N>>(points + N * index));
}

}  // namespace rq
