/*
 * Finds, scores and thins out FAST corners held as plain lists. The region search tests rows in
 * parallel, each into its own list, and joins the lists from the top, which yields the raster
 * order that the suppression relies on. Detection scores the joined list, again in parallel, and
 * keeps the local maxima; retesting puts given corners through the same scoring and suppression at
 * a threshold of its own.
 */
#include "selfcal/variants/fast_variants.h"

#include <algorithm>
#include <vector>

#include "base/parallel.h"
#include "base/plane.h"
#include "selfcal/features/fast.h"
#include "selfcal/features/segment_test.h"

namespace rq {
namespace {

/// A rectangle grows by this much, so that corners just outside suppress those inside.
constexpr int kWidening = 2;

constexpr int kCornersPerTask = 256;

/// A position's rank in raster order.
constexpr i64 RasterRank(i64 x, i64 y) { return y * (i64{1} << 32) + x; }

/// Both bounds are included.
struct Interval {
  int first;
  int last;

  // An empty overlap comes out with `first` > `last`, which the region search checks before any
  // row is tested.
  Interval Within(Interval limits) const {
    return {std::max(first, limits.first), std::min(last, limits.last)};
  }
  bool ClearOf(Interval limits) const { return first > limits.first && last < limits.last; }
  Interval Widened() const { return {first - kWidening, last + kWidening}; }
};

/// The positions along an axis of `size` whose circles lie inside the image.
Interval Testable(int size) { return {kCircleRadius, size - kCircleRadius - 1}; }

CornerList Feat_Fast9DetectRows(ConstPlane8 image, int y, Interval columns, i32 threshold) {
  // `columns` must not be empty, or the size would not be positive.
  std::vector<u8> contrasts(columns.last - columns.first + 1);
  RowContrasts<kFast9Arc>(contrasts.data(), &image.At(columns.first, y),
                          static_cast<int>(contrasts.size()),
                          CircleFor(static_cast<i32>(image.stride)));
  CornerList corners;
  for (int x = columns.first; x <= columns.last; ++x) {
    if (contrasts[x - columns.first] > threshold) corners.push_back({x, y});
  }
  return corners;
}

const u8* PixelAt(const u8* image, i32 stride, FeaturePoint32 point) {
  return image + ptrdiff_t{point.y} * stride + point.x;
}

void Feat_Fast9ScoreList(i32* scores, const u8* image, i32 stride, const CornerList& corners,
                         int first, int last) {
  const CircleOffsets circle = CircleFor(stride);
  for (int i = first; i < last; ++i) {
    scores[i] = Feat_Fast9ArcScore(PixelAt(image, stride, corners[i]), circle.data());
  }
}

std::vector<i32> Fast9Scores(const u8* image, i32 stride, const CornerList& corners) {
  std::vector<i32> scores(corners.size());
  // `scores` has its full size before the tasks start, and each writes just its own index range,
  // so they need no lock.
  ParallelChunks(0, static_cast<int>(corners.size()), kCornersPerTask, [&](int first, int last) {
    Feat_Fast9ScoreList(scores.data(), image, stride, corners, first, last);
  });
  return scores;
}

template <int kArc>
CornerList Retest(const u8* image, std::span<const FeaturePoint32> corners, i32 stride,
                  i32 threshold) {
  const CircleOffsets circle = CircleFor(stride);
  CornerList passed;
  std::vector<i32> scores;
  for (const FeaturePoint32 corner : corners) {
    const i32 score = SegmentScore<kArc>(PixelAt(image, stride, corner), circle.data());
    // A score is the largest threshold that still passes, so equality passes. Failed corners leave
    // before the suppression and cannot beat a neighbour.
    if (score < threshold) continue;
    passed.push_back(corner);
    scores.push_back(score);
  }
  return Feat_FastNms(passed, scores);
}

}  // namespace

CornerList Feat_FastNms(std::span<const FeaturePoint32> corners, std::span<const i32> scores) {
  const size_t count = corners.size();
  const auto rank = [&](size_t i) { return RasterRank(corners[i].x, corners[i].y); };
  std::vector<u8> beaten(count);
  // A tie beats both sides, so two touching corners of equal score both vanish.
  const auto compare = [&](size_t i, size_t j) {
    beaten[i] |= scores[j] >= scores[i];
    beaten[j] |= scores[i] >= scores[j];
  };

  // Each corner meets its neighbours to the right and below; the others have already met it.
  CornerList survivors;
  // Ranks ascend, so `below` only moves forward, and the whole pass stays linear in the number of
  // corners.
  size_t below = 0;
  for (size_t i = 0; i < count; ++i) {
    if (i + 1 < count && rank(i + 1) == rank(i) + 1) compare(i, i + 1);
    // For a corner at (5, 2) this is the rank of (5, 3), and the loop compares with x from 4 to 6
    // in row 3. The factor of 2^32 between rows keeps the end of one row from ranking next to the
    // start of the following one.
    const i64 beneath = rank(i) + RasterRank(0, 1);
    while (below < count && rank(below) < beneath - 1) ++below;
    for (size_t j = below; j < count && rank(j) <= beneath + 1; ++j) compare(i, j);
    if (!beaten[i]) survivors.push_back(corners[i]);
  }
  return survivors;
}

CornerList Feat_Fast12Detect(const u8* image, i32 stride, i32 threshold, u16 x0, u16 x1, u16 y0,
                             u16 y1) {
  // A reversed rectangle becomes an empty one, and a threshold above 255 is searched as 255.
  Fast12Detector detector(std::max(x1 - x0, 0), std::max(y1 - y0, 0));
  CornerList corners;
  for (const ScoredCorner c : detector.Search(image, stride, SaturateCast<u8>(threshold), x0, y0)) {
    corners.push_back({c.x, c.y});
  }
  return corners;
}

CornerList Feat_Fast9DetectRegion(const u8* image, i32 width, i32 height, i32 stride, i32 threshold,
                                  i32 x0, i32 x1, i32 y0, i32 y1) {
  Interval columns = {x0, x1};
  Interval rows = {y0, y1};
  // At a width of 640 the testable columns are 3 to 636. Columns 4 to 635 are clear, widen to 2 to
  // 637 and are cut back to 3 to 636. If either axis is not clear, neither grows. The result is
  // not trimmed afterwards, so corners up to 2 pixels outside the rectangle can be returned.
  if (columns.ClearOf(Testable(width)) && rows.ClearOf(Testable(height))) {
    columns = columns.Widened();
    rows = rows.Widened();
  }
  columns = columns.Within(Testable(width));
  rows = rows.Within(Testable(height));
  if (columns.first > columns.last || rows.first > rows.last) return {};

  std::vector<CornerList> found(rows.last + 1);
  ParallelFor(rows.first, rows.last + 1, [&](int y) {
    found[y] = Feat_Fast9DetectRows({image, width, height, stride}, y, columns, threshold);
  });
  CornerList corners;
  for (const CornerList& row : found) corners.insert(corners.end(), row.begin(), row.end());
  return corners;
}

CornerList Feat_Fast9Detect(const u8* image, i32 width, i32 height, i32 stride, i32 threshold,
                            i32 x0, i32 x1, i32 y0, i32 y1) {
  const CornerList corners =
      Feat_Fast9DetectRegion(image, width, height, stride, threshold, x0, x1, y0, y1);
  return Feat_FastNms(corners, Fast9Scores(image, stride, corners));
}

CornerList Feat_Fast9DetectBest(const u8* image, i32 width, i32 height, i32 stride, i32 threshold,
                                i32 x0, i32 x1, i32 y0, i32 y1) {
  CornerList corners = Feat_Fast9Detect(image, width, height, stride, threshold, x0, x1, y0, y1);
  if (corners.empty()) return corners;
  const std::vector<i32> scores = Fast9Scores(image, stride, corners);
  // The first of equal maxima wins. The old entry 0 is overwritten and the best corner can appear
  // twice, so the list may no longer meet what `Feat_FastNms` asks of its input.
  corners[0] = corners[std::max_element(scores.begin(), scores.end()) - scores.begin()];
  return corners;
}

CornerList Feat_Fast9Retest(const u8* image, std::span<const FeaturePoint32> corners, i32 stride,
                            i32 threshold) {
  return Retest<kFast9Arc>(image, corners, stride, threshold);
}

CornerList Feat_Fast12Retest(const u8* image, std::span<const FeaturePoint32> corners, i32 stride,
                             i32 threshold) {
  return Retest<kFast12Arc>(image, corners, stride, threshold);
}

i32 Feat_Fast9ArcScore(const u8* pixel, const i32* offsets) {
  return SegmentScore<kFast9Arc>(pixel, offsets);
}

i32 Feat_Fast9Score(const u8* pixel, const i32* offsets, i32 lowerBound) {
  return std::max(Feat_Fast9ArcScore(pixel, offsets), lowerBound);
}

i32 Feat_Fast12Score(const u8* pixel, const i32* offsets, i32 lowerBound) {
  return std::max(SegmentScore<kFast12Arc>(pixel, offsets), lowerBound);
}

}  // namespace rq
