// How far the rows of two rectified images have drifted apart, judged by the row errors
// dy = y1 - y2 of matched pairs.
#pragma once

#include <array>

#include "selfcal/monitor.h"
#include "selfcal/pairs.h"

namespace rq {

/// Scores run from 0 (strong deformation) to this (none).
inline constexpr f64 kBestScore = 10;

using DeformScores = std::array<f64, kDeformMeasures>;

/// `kBestScore` less: the mean |dy|; the average of the mean and the largest; the largest.
using DyScores = std::array<f64, 3>;

struct DeformVerdict {
  i32 status = 0;  ///< 1 when any score is below its `FlaggingScore`
  DeformLevels levels{};
};

/// Room for all that a grading writes.
struct DeformGrade {
  DeformVerdict verdict;
  DeformScores scores{};
  DyScores dyScores{};
};

/// Writes the four measures, in pixels: |mean dy|, the magnitude of the pattern + - / - + over the
/// quadrants, left half less right half, and top half less bottom half. `xy1` holds the `n` columns
/// of the first points, then their rows; a point on a centre line counts as bottom right.
void Dw_ResidualStats(f64* measures, const f64* dy, const f64* xy1, i32 n, f64 w, f64 h);

/// Grades the pairs as they are, and returns the status. That takes 100 of them, or 20 in an image
/// of up to 320 x 320; with fewer, `result` and `scores` are zero and `dyScores` is not written.
u32 Dw_Rectification_Evaluate(DeformVerdict* result, DeformScores* scores, DyScores* dyScores,
                              i32 n, const PointMatch* pairs, u16 w, u16 h);

/// The same for the better-aligned 80 percent of the pairs as the homographies `rect1` and `rect2`
/// map them. Pairs of equal row error stay or go together.
u32 Dw_Correction_Evaluate(const PointMatch* pairs, i32 n, u16 w, u16 h, DeformVerdict* result,
                           DeformScores* scores, DyScores* dyScores, const f64* rect1,
                           const f64* rect2);

}  // namespace rq
