/*
 * Turns two images into point pairs, moves pairs through homographies and measures how well they
 * fit a fundamental matrix. Matching yields f64 coordinates, which the transforms and the error
 * measure then work on. Both transforms go through `TransformPoint`, so single pairs and whole
 * arrays are mapped alike.
 */
#include "selfcal/pairs.h"

#include <array>

#include "selfcal/features/front_end.h"

namespace rq {
namespace {

/// One row of a homography times (x, y, 1).
f64 RowTimesPoint(const f64* row, f64 x, f64 y) { return std::fma(row[0], x, row[1] * y) + row[2]; }

void TransformPoint(const f64* homography, f64& x, f64& y) {
  const f64 w = RowTimesPoint(homography + 6, x, y);
  // The new x waits in a temporary because the row for y still needs the old one.
  const f64 newX = RowTimesPoint(homography, x, y) / w;
  y = RowTimesPoint(homography + 3, x, y) / w;
  x = newX;
}

}  // namespace

std::vector<PointMatch> MatchImages(const ImagePair& images) {
  std::array<FeaturePoint16, kMaxGridCorners> corners;
  std::array<FeaturePoint16, kMaxGridCorners> matches;
  i64 threshold = 0;
  u16 count = 0;
  // Image 2 goes in first, yet `corners` supplies the first point of each pair, that of camera 1.
  // Changing one order without the other would exchange the cameras.
  Feat_MatchPairs(images.image2, images.image1, images.w, images.h, &threshold, /*swapRanges=*/0,
                  &count, corners.data(), matches.data(), images.w, images.h);
  std::vector<PointMatch> pairs(count);
  for (int k = 0; k < count; ++k) {
    pairs[k] = {static_cast<f64>(corners[k].x), static_cast<f64>(corners[k].y),
                static_cast<f64>(matches[k].x), static_cast<f64>(matches[k].y)};
  }
  return pairs;
}

PointMatch Transformed(const f64* a, const f64* b, const PointMatch& pair) {
  PointMatch transformed = pair;
  TransformPoint(a, transformed.x1, transformed.y1);
  TransformPoint(b, transformed.x2, transformed.y2);
  return transformed;
}

void Dw_Pairs_Transform(const f64* a, const f64* b, u32 n, PointMatch* pairs) {
  for (u32 i = 0; i < n; ++i) pairs[i] = Transformed(a, b, pairs[i]);
}

void SampsonErrors(f64* __restrict errors, const Mat3& f, std::span<const PointMatch> pairs, f64 cx,
                   f64 cy) {
  for (size_t i = 0; i < pairs.size(); ++i) {
    const auto [x1, y1, x2, y2] = pairs[i].Centred(cx, cy);
    const f64 a0 = f[0] * x1 + f[1] * y1 + f[2];
    const f64 a1 = f[3] * x1 + f[4] * y1 + f[5];
    const f64 a2 = f[6] * x1 + f[7] * y1 + f[8];
    const f64 b0 = f[0] * x2 + f[3] * y2 + f[6];
    const f64 b1 = f[1] * x2 + f[4] * y2 + f[7];
    const f64 residual = a2 + (a0 * x2 + a1 * y2);
    // For a constraint that only asks for equal rows (`f[5]` = -1, `f[7]` = 1, the rest 0), a row
    // error of 2 gives 4 / (1 + 1) = 2. A quotient of 0 / 0 becomes infinite and ranks last.
    errors[i] =
        Orderable(Square(residual) / ((Square(a1) + Square(b1)) + (Square(a0) + Square(b0))));
  }
}

}  // namespace rq
