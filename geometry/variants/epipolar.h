// What goes with a fundamental matrix `f`, for which x2^T f x1 = 0: its rank, the distances of n
// pairs of pixels (x, y, w) from it, and triangulation.
#pragma once

#include "base/types.h"

namespace rq {

/// Replaces `f` by the nearest matrix of rank 2.
void Geo_EnforceRank2(f64* f);

/// `out` (n) = to first order, how many pixels each pair must move to satisfy `f` (Sampson 1982).
void Geo_SampsonDistances(f64* out, const f64* f, const f64* x1, const f64* x2, int n);

/// `out` (n) = the root of the summed squares of both pixels' distances from their epipolar lines.
void Geo_SymmetricEpipolarDistances(f64* out, const f64* f, const f64* x1, const f64* x2, int n);

/// `world` (n x 4) = the points (X, Y, Z, 1) that the projections `p1` and `p2` show at `x1` and
/// `x2`, after each pair has been moved onto its epipolar lines. NaN where there is none.
void Geo_TriangulateSampson(f64* world, const f64* p1, const f64* p2, const f64* x1, const f64* x2,
                            int n);

}  // namespace rq
