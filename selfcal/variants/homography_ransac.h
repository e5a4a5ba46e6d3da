// The homography that most pairs agree with, by the search of the fundamental matrix's estimator.
// A homography h takes point 1 of a pair to point 2; a pair's error is how far h^-1 puts point 2
// from point 1, in |dx| + |dy|, and an inlier's is below 3 pixels.
#pragma once

#include "selfcal/pairs.h"

namespace rq {

/// Tries 100 samples of 8 pairs and fits `h` and `hInverse` (3x3) to all inliers of the best. Moves
/// the inliers of that fit to the front of `pairs`, writes the others to `outliers`, both in order,
/// and returns 1. With fewer than 8 inliers or no invertible fit it returns 0, with the matrices
/// and counts zero and the lists as they were.
u32 Feat_HomographyRansac(f64* h, f64* hInverse, PointMatch* pairs, PointMatch* outliers, u16 count,
                          u16* inlierCount, u16* outlierCount);

/// Tries hypotheses `first` to `end` - 1, but at least one; `state` is the `FeatLfsr` before them.
/// Writes the best one's `flags` and returns its median error, which is infinite for too few pairs.
f64 Feat_HomographyRansacRange(const PointMatch* pairs, u8* flags, u16 count, u32 state, u32 first,
                               u32 end);

/// Sets `flags` to 1 for the inliers of `h` and to 0 for the others, counts the former and finds
/// the median error. Every error is infinite when `h` has no inverse.
void Feat_HomographyScore(const f64* h, const PointMatch* pairs, u8* flags, u16 count, u16* inliers,
                          f64* median);

}  // namespace rq
