// Pinhole cameras: the parts of a projection matrix, a pair's baseline, and depth from disparity.
#pragma once

#include "geometry/matrix.h"

namespace rq {

/// A camera that sees the world point X at the homogeneous pixel k (r X + t).
struct PinholeCamera {
  Mat3 k{};  ///< intrinsics: upper triangular with a positive diagonal
  Mat3 r{};
  Vec3 t{};
};

/// `m` = `k` `r` (all 3x3) by Gram-Schmidt from the bottom row up: `k` is upper triangular with a
/// positive diagonal and `r` has orthonormal rows, so it is a reflection when det m < 0.
/// Returns false and writes nothing when a row vanishes.
bool Mat_RqDecompose3(f64* k, f64* r, const f64* m);

/// Splits `p` (3x4) into a multiple of `k` [`r` | `t`], with k(2, 2) within a rounding of 1.
/// The multiple's sign is chosen so that t[2] >= 0: the world's origin is taken to lie in front of
/// the camera. Returns false and writes nothing when `Mat_RqDecompose3` fails.
bool Geo_DecomposeProjection(f64* k, f64* r, f64* t, const f64* p);

/// The parts of `p`, all zero where `Geo_DecomposeProjection` fails.
PinholeCamera DecomposeOrZero(const Mat34& p);

/// The projection matrix k [r | t].
Mat34 ProjectionOf(const PinholeCamera& camera);

/// Where a camera stands: -r^-1 t, or the origin when `r` has no inverse.
Vec3 CameraCentre(const f64* r, const f64* t);

/// The distance between two cameras' centres, in the unit of t.
void Geo_CentreDistance(f64* out, const f64* r1, const f64* r2, const f64* t1, const f64* t2);

/// `Geo_CentreDistance` of two projection matrices.
void Geo_Baseline(f64* out, const f64* p1, const f64* p2);

/// baseline x focal length / disparity, the last two in pixels. A disparity below DBL_EPSILON or
/// NaN gives DBL_MAX.
void Geo_DepthFromDisparity(f64* out, f64 baseline, f64 focalLength, f64 disparity);

}  // namespace rq
