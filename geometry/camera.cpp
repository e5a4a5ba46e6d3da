/*
 * Takes a 3 x 4 projection matrix apart into K, R and t, joins them again, and derives the
 * distance between two cameras and a depth from a disparity. `Geo_Baseline` decomposes both
 * matrices, turns each R and t into a camera centre and measures between the centres. Matrices are
 * stored row by row.
 */
#include "geometry/camera.h"

#include <cmath>
#include <limits>

#include "geometry/svd.h"
#include "geometry/vector.h"

namespace rq {

// Gram-Schmidt from the last row up gives `m` = `k` * `r`, with `k` upper triangular. Both are
// stored at the end, so a failure writes neither.
bool Mat_RqDecompose3(f64* k, f64* r, const f64* m) {
  Mat3 upper{};
  Mat3 orthonormal = Load<Mat3>(m);
  for (int i = 2; i >= 0; --i) {
    f64* row = &orthonormal[3 * i];
    for (int j = i + 1; j < 3; ++j) {
      const f64* below = &orthonormal[3 * j];
      upper[3 * i + j] = Mat_Dot(below, m + 3 * i, 3);
      for (int c = 0; c < 3; ++c) row[c] -= upper[3 * i + j] * below[c];
    }
    upper[3 * i + i] = Mat_Norm(row, 3);
    if (!Mat_Normalize(row, 3)) return false;
  }
  Store(k, upper);
  Store(r, orthonormal);
  return true;
}

bool Geo_DecomposeProjection(f64* k, f64* r, f64* t, const f64* p) {
  const Mat3 leftBlock = {p[0], p[1], p[2], p[4], p[5], p[6], p[8], p[9], p[10]};
  Mat3 upper, rotation;
  if (!Mat_RqDecompose3(upper.data(), rotation.data(), leftBlock.data())) return false;

  // The fourth column is K t at the matrix's own scale, so t is solved before K is divided by its
  // last entry.
  const Vec3 translation = Product(InverseOrZero(upper), {p[3], p[7], p[11]});
  // P and -P project alike, so the sign that makes t's z non-negative is chosen. R turns with t,
  // which keeps the camera centre.
  const f64 sign = translation[2] < 0 ? -1 : 1;
  Store(k, Scaled(upper, 1 / upper[8]));
  Store(r, Scaled(rotation, sign));
  Store(t, Scaled(translation, sign));
  return true;
}

PinholeCamera DecomposeOrZero(const Mat34& p) {
  PinholeCamera camera;
  Geo_DecomposeProjection(camera.k.data(), camera.r.data(), camera.t.data(), p.data());
  return camera;
}

Mat34 ProjectionOf(const PinholeCamera& camera) {
  const auto& [k, r, t] = camera;
  return Product(k, Mat34{r[0], r[1], r[2], t[0], r[3], r[4], r[5], t[1], r[6], r[7], r[8], t[2]});
}

Vec3 CameraCentre(const f64* r, const f64* t) {
  return Scaled(Product(InverseOrZero(Load<Mat3>(r)), Load<Vec3>(t)), -1);
}

void Geo_CentreDistance(f64* out, const f64* r1, const f64* r2, const f64* t1, const f64* t2) {
  const Vec3 c1 = CameraCentre(r1, t1);
  const Vec3 c2 = CameraCentre(r2, t2);
  const f64 dx = c2[0] - c1[0], dy = c2[1] - c1[1], dz = c2[2] - c1[2];
  *out = std::sqrt(std::fma(dz, dz, std::fma(dx, dx, dy * dy)));
}

void Geo_Baseline(f64* out, const f64* p1, const f64* p2) {
  const PinholeCamera first = DecomposeOrZero(Load<Mat34>(p1));
  const PinholeCamera second = DecomposeOrZero(Load<Mat34>(p2));
  Geo_CentreDistance(out, first.r.data(), second.r.data(), first.t.data(), second.t.data());
}

// A disparity of zero, below zero or NaN gives the largest f64. A focal length of 500, a baseline
// of 20 and a disparity of 40 give 250.
void Geo_DepthFromDisparity(f64* out, f64 baseline, f64 focalLength, f64 disparity) {
  using Limits = std::numeric_limits<f64>;
  *out = disparity >= Limits::epsilon() ? focalLength * baseline / disparity : Limits::max();
}

}  // namespace rq
