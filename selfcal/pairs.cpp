#include "selfcal/pairs.h"

#include <array>

#include "selfcal/features/front_end.h"

namespace rq {
namespace {

/// One row of a homography times (x, y, 1).
f64 RowTimesPoint(const f64* row, f64 x, f64 y) { return std::fma(row[0], x, row[1] * y) + row[2]; }

void TransformPoint(const f64* homography, f64& x, f64& y) {
  const f64 w = RowTimesPoint(homography + 6, x, y);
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

}  // namespace rq
