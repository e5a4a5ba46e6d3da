/*
 * Grades how well matched points share a row once two images are rectified.
 * `Dw_Correction_Evaluate` transforms a copy of the pairs, drops those with the largest row errors
 * and passes the rest to `Dw_Rectification_Evaluate`. There the signed errors are split into an
 * overall offset and three contrasts between parts of the image, and each of these measures
 * becomes a score and a signed level. The sizes of the same errors give the separate `DyScores`.
 */
#include "selfcal/grading.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

namespace rq {
namespace {

constexpr int kSmallImageSide = 320;
constexpr int kMinPairsSmallImage = 20;
constexpr int kMinPairs = 100;
constexpr f64 kEvaluatedShare = 0.8;

/// How a measure turns into a score, and the lowest scores of levels 0, 1 and 2.
struct MeasureScale {
  f64 pointsPerPixel;
  std::array<f64, 3> cuts;
};

// Indexed by measure, so the rows must keep the order of the measure constants. The negative cuts
// can be reached because levels are taken from scores before clamping.
constexpr std::array<MeasureScale, kDeformMeasures> kScales = {{
    {1.25, {9.0, -9.728, -28.457}},
    {1.25, {9.0, 7.418, 5.837}},
    {2.5, {8.6, -4.922, -18.447}},
    {10 / 2.7, {9.0, -7.218, -33.031}},
}};

// An empty mean is 0, so a side or quadrant without pairs adds nothing to a difference instead of
// making it NaN.
struct Mean {
  void Add(f64 value) {
    sum += value;
    ++count;
  }
  f64 Value() const { return count > 0 ? sum / count : 0; }

  f64 sum = 0;
  int count = 0;
};

struct Quadrant {
  bool right;
  bool bottom;
};

// The comparisons are strict, so a point on either centre line counts as bottom right.
Quadrant QuadrantOf(f64 x, f64 y, f64 cx, f64 cy) {
  if (x < cx && y < cy) return {false, false};
  if (x > cx && y < cy) return {true, false};
  if (x < cx && y > cy) return {false, true};
  return {true, true};
}

/// The level, without its sign, of a score that has not been clamped.
int LevelOf(int measure, f64 score) {
  const std::array<f64, 3>& cuts = kScales[measure].cuts;
  if (score >= cuts[0]) return 0;
  if (score >= cuts[1]) return 1;
  // Hosts know the two lowest bands of the vertical offset in the reverse order.
  if (measure == kVerticalOffset) return score > cuts[2] ? 3 : 2;
  // A score equal to the third cut is level 2 for every measure, the vertical offset included.
  return score >= cuts[2] ? 2 : 3;
}

f64 Clamped(f64 score) { return std::clamp(score, 0.0, kBestScore); }

// The three scores deduct the mean error, the midpoint of mean and largest, and the largest. A
// mean of 0.5 and a largest error of 2 deduct 0.5, 1.25 and 2.
DyScores ScoreRowErrors(std::span<const f64> dy) {
  Mean mean;
  f64 largest = 0;
  for (const f64 error : dy) {
    mean.Add(std::abs(error));
    largest = std::max(largest, std::abs(error));
  }
  return {Clamped(kBestScore - mean.Value()), Clamped(kBestScore - (mean.Value() + largest) * 0.5),
          Clamped(kBestScore - largest)};
}

}  // namespace

// `xy1` holds all n columns first, then all n rows. Each of the three passes needs the finished
// means of the one before: the offset, then the mean of each side, then the quadrants.
void Dw_ResidualStats(f64* measures, const f64* dy, const f64* xy1, i32 n, f64 w, f64 h) {
  const auto quadrantOf = [&](int i) { return QuadrantOf(xy1[i], xy1[n + i], w * 0.5, h * 0.5); };
  Mean all;
  for (int i = 0; i < n; ++i) all.Add(dy[i]);
  const f64 offset = all.Value();

  // The differences of halves leave out the pairs that lie exactly on the mean.
  Mean sides[2];  // left, right
  Mean deviatingSides[2];
  Mean deviatingTiers[2];  // top, bottom
  for (int i = 0; i < n; ++i) {
    const Quadrant quadrant = quadrantOf(i);
    const f64 centred = dy[i] - offset;
    sides[quadrant.right].Add(centred);
    // With centred errors of 2 and 0 on the left, `sides` has a mean of 1 there, but
    // `deviatingSides` has 2.
    if (centred == 0) continue;
    deviatingSides[quadrant.right].Add(centred);
    deviatingTiers[quadrant.bottom].Add(centred);
  }

  Mean quadrants[2][2];
  for (int i = 0; i < n; ++i) {
    const Quadrant quadrant = quadrantOf(i);
    quadrants[quadrant.bottom][quadrant.right].Add(dy[i] - offset - sides[quadrant.right].Value());
  }

  measures[kVerticalOffset] = std::abs(offset);
  // Responds to errors that change sign across both centre lines. One pair per quadrant with
  // errors 1, -1 on top and -1, 1 below gives 4, while the other three measures are 0.
  measures[kCrossTerm] = std::abs(quadrants[0][0].Value() - quadrants[0][1].Value() -
                                  quadrants[1][0].Value() + quadrants[1][1].Value());
  measures[kLeftRight] = deviatingSides[0].Value() - deviatingSides[1].Value();
  measures[kTopBottom] = deviatingTiers[0].Value() - deviatingTiers[1].Value();
}

u32 Dw_Rectification_Evaluate(DeformVerdict* result, DeformScores* scores, DyScores* dyScores,
                              i32 n, const PointMatch* pairs, u16 w, u16 h) {
  *result = {};
  *scores = {};
  // Too few pairs return 0, as an unflagged result does, and leave `dyScores` unwritten. A longer
  // side of 320 still counts as small and needs 20 pairs.
  if (n < (std::max(w, h) <= kSmallImageSide ? kMinPairsSmallImage : kMinPairs)) return 0;
  std::vector<f64> dy(n);
  std::vector<f64> xy1(2 * dy.size());
  for (int i = 0; i < n; ++i) {
    dy[i] = pairs[i].RowError();
    xy1[i] = pairs[i].x1;
    xy1[n + i] = pairs[i].y1;
  }
  std::array<f64, kDeformMeasures> measures;
  Dw_ResidualStats(measures.data(), dy.data(), xy1.data(), n, w, h);

  *dyScores = ScoreRowErrors(dy);
  for (int k = 0; k < kDeformMeasures; ++k) {
    // At 1.25 points per pixel, a measure of 2 pixels costs 2.5 points, whatever its sign.
    const f64 score = std::fma(-kScales[k].pointsPerPixel, std::abs(measures[k]), kBestScore);
    result->levels[k] = measures[k] > 0 ? LevelOf(k, score) : -LevelOf(k, score);
    (*scores)[k] = Clamped(score);
    // One measure below its limit is enough to flag the whole result.
    if (Clamped(score) < FlaggingScore(k)) result->status = 1;
  }
  return result->status;
}

u32 Dw_Correction_Evaluate(const PointMatch* pairs, i32 n, u16 w, u16 h, DeformVerdict* result,
                           DeformScores* scores, DyScores* dyScores, const f64* rect1,
                           const f64* rect2) {
  std::vector<PointMatch> corrected(pairs, pairs + n);
  Dw_Pairs_Transform(rect1, rect2, n, corrected.data());

  const auto errorOf = [](const PointMatch& pair) { return Orderable(std::abs(pair.RowError())); };
  std::vector<f64> errors(n);
  std::transform(corrected.begin(), corrected.end(), errors.begin(), errorOf);
  std::sort(errors.begin(), errors.end());
  std::erase_if(corrected, [&](const PointMatch& pair) {
    const auto better = std::lower_bound(errors.begin(), errors.end(), errorOf(pair));
    // The rank is the number of pairs with a smaller error, so equal errors stay or go together.
    // Of ten distinct errors, ranks 0 to 7 stay and 8 and 9 go; if all are equal, each has rank 0
    // and stays.
    return static_cast<f64>(better - errors.begin()) * (1.0 / n) >= kEvaluatedShare;
  });
  return Dw_Rectification_Evaluate(result, scores, dyScores, static_cast<i32>(corrected.size()),
                                   corrected.data(), w, h);
}

}  // namespace rq
