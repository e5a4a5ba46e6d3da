// Direct linear estimators of a projection, a homography and a fundamental matrix from n pairs of
// homogeneous points (Hartley and Zisserman 2004): rows of (x, y, w), or (X, Y, Z, W) in `world`.
// Unless it says otherwise, an estimator gives a result of unit norm, or returns false and writes
// nothing.
#pragma once

#include "base/types.h"

namespace rq {

/// `p` (3x4) with image ~ p world, from 6 pairs on. At most half of its entries are negative.
bool Geo_ProjectionDltCore(f64* p, const f64* image, const f64* world, int n);
bool Geo_ProjectionDlt(f64* p, const f64* image, const f64* world, int n);

/// `h` (3x3) with q ~ h p, from 5 pairs on. At most half of its entries are negative.
bool Geo_HomographyDltCore(f64* h, const f64* p, const f64* q, int n);
bool Geo_HomographyDlt(f64* h, const f64* p, const f64* q, int n);

/// `f` (3x3) with x2^T f x1 = 0, from 9 pairs on: the decomposition needs as many equations as
/// unknowns. At most half of its entries are negative. Its rank is not made 2.
bool Geo_FundamentalCore(f64* f, const f64* x1, const f64* x2, int n);
bool Geo_FundamentalLinear(f64* f, const f64* x1, const f64* x2, int n);

/// `Geo_HomographyDlt` on box-normalised points, which are left in `pn` and `qn` (n x 3 each).
/// `h` is always written and not scaled to unit norm; it is zero when the estimator fails.
void Geo_HomographyNormDlt(f64* h, const f64* p, const f64* q, int n, f64* pn, f64* qn);

/// The estimators above and `Geo_HomographyLsq` on moment-normalised points, with either sign.
void Geo_HomographyMomentDlt(f64* h, const f64* p, const f64* q, int n);
bool Geo_HomographyMomentLsq(f64* h, const f64* p, const f64* q, int n);
bool Geo_ProjectionMomentDlt(f64* p, const f64* image, const f64* world, int n);
bool Geo_FundamentalMomentDlt(f64* f, const f64* x1, const f64* x2, int n);

/// `x` (n) = the unit vector that `a` (m x n, destroyed) shrinks most; of equals, the first column
/// of V. Returns false and writes nothing when `Mat_Svd` fails.
bool SmallestSingularVector(f64* x, f64* a, int m, int n);

}  // namespace rq
