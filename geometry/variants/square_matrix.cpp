/*
 * Minors are built as fresh vectors for the recursive determinant to consume; the half turn stands
 * alone.
 */
#include "geometry/variants/square_matrix.h"

#include <algorithm>
#include <cmath>

namespace rq {

std::vector<f64> Mat_Minor(const f64* m, int r, int c, int n) {
  std::vector<f64> minor;
  for (int row = 0; row <= n; ++row) {
    for (int col = 0; col <= n; ++col) {
      // The size limit matters only when `r` or `c` lies outside the matrix and too many entries
      // would remain.
      const bool kept = row != r && col != c && std::ssize(minor) < n * n;
      if (kept) minor.push_back(m[row * (n + 1) + col]);
    }
  }
  return minor;
}

f64 Mat_DeterminantCofactor(const f64* m, int n) {
  if (n == 1) return m[0];
  f64 sum = 0;
  for (int j = 0; j < n; ++j) {
    const f64 minor = Mat_DeterminantCofactor(Mat_Minor(m, 0, j, n - 1).data(), n - 1);
    // For rows (1, 2), (3, 4) the sum runs 4, then 4 - 6 = -2.
    sum = std::fma(j % 2 == 0 ? m[j] : -m[j], minor, sum);
  }
  return sum;
}

void Mat_Rotate180(f64* out, const f64* in, int n) {
  if (n > 0) std::reverse_copy(in, in + n * n, out);
}

}  // namespace rq
