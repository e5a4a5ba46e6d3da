// The homography that fits pairs of points. A point set is n packed rows of (x, y, w).
#pragma once

#include "geometry/matrix.h"

namespace rq {

inline constexpr int kMinHomographyPairs = 4;

/// The two equations, linear in the nine entries of H, which say that q ~ H p.
std::array<Mat3, 2> HomographyEquations(const f64* p, const f64* q);

/// The least-squares `h` (3x3) with q ~ h p, solved with its last entry fixed to 1 and then scaled
/// to unit norm. Returns false and writes nothing when the normal matrix has no inverse.
bool Geo_HomographyLsqCore(f64* h, const f64* p, const f64* q, int n);

/// The same, refusing fewer than four pairs.
bool Geo_HomographyLsq(f64* h, const f64* p, const f64* q, int n);

}  // namespace rq
