// Matched points of the two cameras' images, and the geometry that is fitted to them.
#pragma once

#include <cmath>
#include <limits>
#include <vector>

#include "base/arithmetic.h"
#include "geometry/matrix.h"

namespace rq {

/// A point of camera 1's image and its match in camera 2's, in pixels.
struct PointMatch {
  f64 x1;
  f64 y1;
  f64 x2;
  f64 y2;

  f64 Disparity() const { return x1 - x2; }
  f64 RowError() const { return y1 - y2; }
  bool operator==(const PointMatch&) const = default;
};

/// The luma of both cameras' rectified images, rows packed.
struct ImagePair {
  const u8* image1;
  const u8* image2;
  u16 w;
  u16 h;
};

/// Both cameras as the refinement sees them. The estimator sets the intrinsics and the angles;
/// `Dw_Refine` corrects `k1` and `angles1` and derives the rest.
struct PairGeometry {
  Mat3 k1{};  ///< intrinsics, with square pixels
  Mat3 k2{};
  Mat3 k1Rect{};  ///< intrinsics of the new rectified views
  Mat3 k2Rect{};
  Mat3 rot1{};
  Mat3 rot2{};
  Vec3 angles1{};  ///< rotations relative to camera 2, in degrees
  Vec3 angles2{};
  Mat3 rect1{};  ///< undistorted camera pixel to new rectified pixel
  Mat3 rect2{};
  Mat3 fundamental{};
};

/// The corners of camera 1's image that were found again in camera 2's.
std::vector<PointMatch> MatchImages(const ImagePair& images);

/// `pair` with its first point mapped by the homography `a` and its second by `b` (both 3x3).
PointMatch Transformed(const f64* a, const f64* b, const PointMatch& pair);

/// `Transformed` for `n` pairs, in place.
void Dw_Pairs_Transform(const f64* a, const f64* b, u32 n, PointMatch* pairs);

/// An error that can be ordered: one that is not a number counts as infinite.
inline f64 Orderable(f64 error) {
  return std::isnan(error) ? std::numeric_limits<f64>::infinity() : error;
}

/// The squared first-order distance of `pair` from the constraint p2^T F p1 = 0, in pixels squared
/// (Sampson 1982).
inline f64 SampsonError(const f64* f, const PointMatch& pair) {
  const f64 a0 = f[0] * pair.x1 + f[1] * pair.y1 + f[2];
  const f64 a1 = f[3] * pair.x1 + f[4] * pair.y1 + f[5];
  const f64 a2 = f[6] * pair.x1 + f[7] * pair.y1 + f[8];
  const f64 b0 = f[0] * pair.x2 + f[3] * pair.y2 + f[6];
  const f64 b1 = f[1] * pair.x2 + f[4] * pair.y2 + f[7];
  const f64 residual = a2 + (a0 * pair.x2 + a1 * pair.y2);
  return Square(residual) / ((Square(a1) + Square(b1)) + (Square(a0) + Square(b0)));
}

}  // namespace rq
