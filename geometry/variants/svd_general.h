// The singular value decomposition of a matrix of any shape, and least squares by singular values.
#pragma once

#include "base/types.h"

namespace rq {

/// sqrt(a^2 + b^2), correctly rounded but in the rarest cases, and finite wherever the result is.
/// Made of correctly rounded operations alone, it rounds alike on every processor and in every C
/// library, which `std::hypot` does not.
f64 Hypot(f64 a, f64 b);

/// Decomposes `a` (m x n, also m < n) as U diag(s) V^T, with `u` m x min(m, n) and `v` n x n
/// (Golub and Kahan 1965). Every norm is a repeated `Hypot` and every rotation is formed with it.
/// `s` needs room for min(m + 1, n) values and receives them in descending order. The signs of the
/// columns are not normalised. Input that is not finite gives results without meaning.
void Mat_SvdGeneral(const f64* a, int m, int n, f64* u, f64* s, f64* v);

/// The same for matrices given as arrays of pointers to their rows.
void Mat_SvdGeneralRows(const f64* const* a, int m, int n, f64* const* u, f64* s, f64* const* v);

/// `x` (n) = V diag(1 / w) U^T `b` (m) for the results of `Mat_Svd`, with 1 / 0 taken as 0.
void Mat_SvdBackSubstitute(f64* x, const f64* u, const f64* w, const f64* v, const f64* b, int m,
                           int n);

/// The least-squares solution `x` (n) of `a` (m x n) x = `b` (m), without its components along
/// singular values below 1e-6 of the largest. Returns false and writes nothing if `Mat_Svd` fails.
bool Mat_SvdSolve(f64* x, const f64* a, const f64* b, int m, int n);

}  // namespace rq
