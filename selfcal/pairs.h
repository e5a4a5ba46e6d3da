// Matched points of the two cameras' images, and the geometry that is fitted to them.
#pragma once

#include <cmath>
#include <limits>
#include <span>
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
  PointMatch Centred(f64 cx, f64 cy) const { return {x1 - cx, y1 - cy, x2 - cx, y2 - cy}; }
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

/// Writes each pair's squared first-order distance from the constraint p2^T `f` p1 = 0, in pixels
/// squared (Sampson 1982) and `Orderable`. The points are taken relative to (cx, cy).
void SampsonErrors(f64* errors, const Mat3& f, std::span<const PointMatch> pairs, f64 cx = 0,
                   f64 cy = 0);

}  // namespace rq
