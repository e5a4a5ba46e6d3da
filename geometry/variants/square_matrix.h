// Minors, the determinant and the half turn of a square matrix.
#pragma once

#include <vector>

#include "base/types.h"

namespace rq {

/// The n x n matrix that remains of `m`, which is (n + 1) x (n + 1), without row `r` and column
/// `c`.
std::vector<f64> Mat_Minor(const f64* m, int r, int c, int n);

/// The determinant of `m` (n x n), expanded along the first row in n! steps; 0 when n < 1.
f64 Mat_DeterminantCofactor(const f64* m, int n);

/// `out` = the n x n entries of `in` in reverse order.
void Mat_Rotate180(f64* out, const f64* in, int n);

}  // namespace rq
