/*
 * Moves corners off the pixel grid by fitting a parabola to FAST-9 scores, separately along x and
 * y. The entry points share one refinement, which takes five scores per point, and differ in how
 * they read their input, which image they sample and whether a point that is no peak may move.
 */
#include "selfcal/variants/subpixel.h"

#include "selfcal/features/segment_test.h"
#include "selfcal/variants/fast_variants.h"

namespace rq {
namespace {

enum class Move { kPeaksOnly, kAlways };

/// Where the parabola through three scores at -1, 0 and 1 turns; 0 when they lie on a line.
f64 Vertex(i32 before, i32 centre, i32 after, Move move) {
  // Scores of 10, 20 and 18 give a curvature of -12 and a vertex at 8 x 0.5 / 12 = 1/3. At a peak
  // the result stays within half a pixel; with `kAlways`, 10, 20 and 29 give 9.5.
  const i32 curvature = before - 2 * centre + after;
  const bool peak = centre >= before && centre >= after;
  if (curvature == 0 || (move == Move::kPeaksOnly && !peak)) return 0;
  return -(after - before) * 0.5 / curvature;
}

FeaturePoint<f64> Refined(int x, int y, const u8* image, i32 stride, i32 lowerBound,
                          Move move = Move::kPeaksOnly) {
  const CircleOffsets circle = CircleFor(stride);
  const u8* pixel = image + ptrdiff_t{y} * stride + x;
  // The neighbours' circles reach one pixel further than the corner's own, hence the margin of 4.
  // Where `lowerBound` lifts all three scores of an axis they are equal, and the coordinate stays.
  const auto score = [&](i32 step) {
    return Feat_Fast9Score(pixel + step, circle.data(), lowerBound);
  };
  const i32 centre = score(0);
  return {x + Vertex(score(-1), centre, score(1), move),
          y + Vertex(score(-stride), centre, score(stride), move)};
}

PointMatch Joined(FeaturePoint<f64> first, FeaturePoint<f64> second) {
  return {first.x, first.y, second.x, second.y};
}

}  // namespace

void Feat_Fast9RefineCorners(const FeaturePoint32* corners, i32 count, const u8* image, i32 stride,
                             i32 lowerBound, f64* out) {
  for (int i = 0; i < count; ++i) {
    const FeaturePoint<f64> point = Refined(corners[i].x, corners[i].y, image, stride, lowerBound);
    out[2 * i] = point.x;
    out[2 * i + 1] = point.y;
  }
}

void Feat_Fast9RefinePairs(const i16* pairs, i32 count, const u8* imageA, const u8* imageB,
                           i32 stride, i32 lowerBound, PointMatch* out) {
  for (int i = 0; i < count; ++i) {
    const i16* pair = pairs + 4 * i;
    out[i] = Joined(Refined(pair[0], pair[1], imageA, stride, lowerBound),
                    Refined(pair[2], pair[3], imageB, stride, lowerBound));
  }
}

void Feat_Fast9RefinePairsReversed(const i16* pairs, i32 count, const u8* imageA, const u8* imageB,
                                   i32 stride, i32 lowerBound, PointMatch* out) {
  for (int i = 0; i < count; ++i) {
    const i16* pair = pairs + 4 * i;
    // Only point 2 may follow a slope to a distant vertex.
    out[i] = Joined(Refined(pair[2], pair[3], imageA, stride, lowerBound, Move::kAlways),
                    Refined(pair[0], pair[1], imageB, stride, lowerBound));
  }
}

}  // namespace rq
