// Matrices for the geometry tests to work on, and how they are compared.
#pragma once

#include <gmock/gmock.h>

#include <vector>

#include "geometry/camera.h"
#include "geometry/rotation.h"
#include "tests/support/random.h"

namespace rq::test {

using Entries = std::vector<f64>;

/// Matches a container whose entries are within `tolerance` of `expected`.
template <typename Container>
auto Near(const Container& expected, f64 tolerance = 1e-12) {
  return testing::Pointwise(testing::DoubleNear(tolerance), expected);
}

inline Entries RandomEntries(int count, u32 seed = 1) {
  Random random(seed);
  Entries entries(count);
  for (f64& entry : entries) entry = random.Real(-1, 1);
  return entries;
}

inline Entries Identity(int n) {
  Entries identity(Area(n, n));
  for (int i = 0; i < n; ++i) identity[i * n + i] = 1;
  return identity;
}

/// a b, where a has `inner` columns.
inline Entries Times(const Entries& a, const Entries& b, int inner) {
  const int rows = static_cast<int>(a.size()) / inner, cols = static_cast<int>(b.size()) / inner;
  Entries product(Area(rows, cols));
  Mat_Mul(product.data(), a.data(), b.data(), rows, inner, inner, cols);
  return product;
}

/// The transpose of a matrix with `cols` columns.
inline Entries Transpose(const Entries& a, int cols) {
  Entries transposed(a.size());
  Mat_Transpose(transposed.data(), a.data(), cols, static_cast<int>(a.size()) / cols);
  return transposed;
}

/// Two cameras in general position that look at the space around the world's origin.
inline PinholeCamera FirstCamera() {
  return {{820, 1.5, 330, 0, 810, 245, 0, 0, 1}, RotationFromEuler({4, -7, 2}), {1.2, -0.3, 9}};
}
inline PinholeCamera SecondCamera() {
  return {{790, 0, 310, 0, 795, 235, 0, 0, 1}, RotationFromEuler({-3, 5, 1}), {-0.9, 0.2, 10}};
}

/// The pixel (x, y, 1) of a homogeneous point.
inline Vec3 Pixel(const Vec3& point) { return {point[0] / point[2], point[1] / point[2], 1}; }

/// The pixel at which `projection` shows the world point (x, y, z).
inline Vec3 Project(const Mat34& projection, const f64* point) {
  const f64 homogeneous[] = {point[0], point[1], point[2], 1};
  Vec3 seen;
  Mat_Mul(seen.data(), projection.data(), homogeneous, 3, 4, 4, 1);
  return Pixel(seen);
}

}  // namespace rq::test
