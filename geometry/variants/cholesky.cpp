/*
 * Factors a symmetric, positive definite matrix into triangles and solves linear systems with
 * them. The lower factorisation does the arithmetic, column by column. The upper one turns its
 * input by 180 degrees, runs the lower one and turns the result back, while the solver substitutes
 * forwards through the lower factor and then backwards through its transpose.
 */
#include "geometry/variants/cholesky.h"

#include <algorithm>
#include <cmath>

#include "geometry/matrix_view.h"
#include "geometry/variants/square_matrix.h"

namespace rq {
namespace {

bool IsSymmetric(const f64* s, int n) {
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < i; ++j) {
      if (s[i * n + j] != s[j * n + i]) return false;
    }
  }
  return true;
}

}  // namespace

bool Mat_CholeskyLower(f64* l, const f64* s, int n) {
  if (n < 1) return true;
  // This clears `l` before `s` is read, so the two must not overlap.
  std::fill_n(l, n * n, 0.0);
  if (!IsSymmetric(s, n)) return false;

  const MatrixView lower{l, n, n};
  // Needs columns 0 to j - 1 of rows i and j to be final. For {4, 2, 2, 5} the first column
  // becomes 2, 1 and the second pivot 5 - 1 * 1 = 4, whose root is 2.
  const auto remainder = [&](int i, int j) {
    f64 value = s[i * n + j];
    for (int k = 0; k < j; ++k) value -= lower(i, k) * lower(j, k);
    return value;
  };
  for (int j = 0; j < n; ++j) {
    const f64 pivot = remainder(j, j);
    if (pivot <= 0) return false;
    lower(j, j) = std::sqrt(pivot);
    for (int i = j + 1; i < n; ++i) lower(i, j) = remainder(i, j) / lower(j, j);
  }
  return true;
}

bool Mat_CholeskyUpper(f64* u, const f64* s, int n) {
  // Half a turn makes an upper triangle a lower one.
  ScratchMatrix turned(n, n), lower(n, n);
  Mat_Rotate180(turned.data(), s, n);
  const bool factored = Mat_CholeskyLower(lower.data(), turned.data(), n);
  Mat_Rotate180(u, lower.data(), n);
  return factored;
}

bool Mat_CholeskySolve(f64* x, const f64* a, const f64* b, int n) {
  ScratchMatrix lower(n, n);
  if (!Mat_CholeskyLower(lower.data(), a, n)) return false;
  for (int i = 0; i < n; ++i) {
    x[i] = b[i];
    for (int k = 0; k < i; ++k) x[i] -= lower(i, k) * x[k];
    x[i] /= lower(i, i);
  }
  for (int i = n - 1; i >= 0; --i) {
    for (int k = i + 1; k < n; ++k) x[i] -= lower(k, i) * x[k];
    x[i] /= lower(i, i);
  }
  return true;
}

}  // namespace rq
