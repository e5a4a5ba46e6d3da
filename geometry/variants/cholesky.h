// The Cholesky factorisations of a symmetric, positive definite n x n matrix.
#pragma once

#include "base/types.h"

namespace rq {

/// `s` = `l` l^T with `l` lower triangular. Returns false, with `l` partly filled, when `s` is not
/// symmetric to the last bit or a pivot is not positive.
bool Mat_CholeskyLower(f64* l, const f64* s, int n);

/// `s` = `u` u^T (not u^T u) with `u` upper triangular. Fails as `Mat_CholeskyLower` does.
bool Mat_CholeskyUpper(f64* u, const f64* s, int n);

/// Solves `a` `x` = `b`. Returns false and writes nothing when `Mat_CholeskyLower` fails.
bool Mat_CholeskySolve(f64* x, const f64* a, const f64* b, int n);

}  // namespace rq
