// The singular value decomposition, and the matrix inverse that rests on it.
#pragma once

#include <optional>

#include "geometry/matrix.h"

namespace rq {

/// Decomposes `a` (m x n) as U diag(w) V^T (Golub and Reinsch 1970) and leaves U in its place.
/// `w` (n) and `v` (n x n, V itself) are ordered and signed as `Mat_SvdSort` says. The steps are
/// those of the classic compact form, each rounded as there, so every bit is the same everywhere.
/// Returns false with nothing written when m < n, and with partial results when the iteration does
/// not converge, as on NaN. Allocates nothing for a matrix of ordinary width.
bool Mat_Svd(f64* a, int m, int n, f64* w, f64* v);

/// Sorts `w` (n) into descending order together with the columns of `u` (m x n) and `v` (n x n),
/// then negates each pair of columns in which more than half of the entries are negative.
void Mat_SvdSort(int m, int n, f64* u, f64* w, f64* v);

/// `out` = the inverse of `in` (n x n); they may be the same array. Returns false and writes
/// nothing when the decomposition fails or a singular value is below 1e-20, whatever the largest
/// one is. That catches a row or column of zeros, but rows that merely depend on each other may
/// pass.
bool Mat_InverseSvd(f64* out, const f64* in, int n);
bool Mat_Inverse(f64* out, const f64* in, int n);

/// The inverse of `m`, or the zero matrix where `Mat_Inverse` finds none.
Mat3 InverseOrZero(const Mat3& m);

/// The inverse of `m`; nothing where `Mat_Inverse` finds none or an entry is not finite.
std::optional<Mat3> FiniteInverse(const Mat3& m);

}  // namespace rq
