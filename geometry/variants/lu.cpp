/*
 * Decomposes a square matrix into L and U in one array and uses that to solve systems and invert.
 * Each column is reduced by the ones before it, given a pivot row and then divided below the
 * diagonal. The exchanges are recorded in `indx`, which back substitution replays on the
 * right-hand side, so both must come from the same decomposition. Solving and inverting share one
 * helper that decomposes once and substitutes for each right-hand side.
 */
#include "geometry/variants/lu.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/matrix.h"
#include "geometry/matrix_view.h"

namespace rq {
namespace {

/// One over each row's largest magnitude; false for a row of zeros.
bool RowScales(f64* scales, const MatrixView& a) {
  for (int r = 0; r < a.rows; ++r) {
    f64 largest = 0;
    for (int c = 0; c < a.cols; ++c) largest = std::max(largest, std::abs(a(r, c)));
    if (largest == 0) return false;
    scales[r] = 1 / largest;
  }
  return true;
}

/// Takes from a column what the columns before it account for.
void ReduceColumn(const MatrixView& a, int col) {
  for (int r = 0; r < a.rows; ++r) {
    // Rows must be taken from the top, since a(k, col) has to be final before lower rows use it.
    // On and above the diagonal this yields U; below it, L still to be divided by the pivot.
    for (int k = 0; k < std::min(r, col); ++k) a(r, col) -= a(r, k) * a(k, col);
  }
}

int PivotRow(const MatrixView& a, int col, const f64* scales) {
  const auto merit = [&](int row) { return scales[row] * std::abs(a(row, col)); };
  int best = col;
  for (int r = col + 1; r < a.rows; ++r) {
    // Using >= rather than > lets the later of equal candidates win.
    if (merit(r) >= merit(best)) best = r;
  }
  return best;
}

/// Solves `a` x = b for `count` right-hand sides, which are the rows of `b`, into the rows of `x`.
bool SolveRows(f64* x, const f64* a, const f64* b, int n, int count) {
  ScratchMatrix lu(n, n);
  std::vector<u32> indx(std::max(n, 0));
  i32 parity;
  if (!Mat_LuDecompose(lu.data(), indx.data(), &parity, a, n)) return false;
  for (int i = 0; i < count; ++i) {
    Mat_LuBackSubstitute(x + i * n, lu.data(), b + i * n, n, indx.data());
  }
  return true;
}

}  // namespace

bool Mat_LuDecompose(f64* lu, u32* indx, i32* d, const f64* in, int n) {
  return Mat_LuDecomposeOpt(lu, indx, d, in, n, 1);
}

bool Mat_LuDecomposeOpt(f64* lu, u32* indx, i32* d, const f64* in, int n, u8 pivot) {
  if (lu != in && n > 0) std::copy_n(in, n * n, lu);
  *d = 1;
  const MatrixView a{lu, n, n};
  ScratchMatrix scales(n);
  // The scales are taken before any reduction, from the matrix as given. A row of zeros has no
  // scale and makes the matrix singular.
  if (!RowScales(scales.data(), a)) return false;

  for (int j = 0; j < n; ++j) {
    ReduceColumn(a, j);
    const int row = pivot ? PivotRow(a, j, scales.data()) : j;
    if (row != j) {
      // Swapping columns of the transposed view exchanges whole rows, including the multipliers of
      // L already stored. For {0, 2, 4, 4} the scaled candidates are 0 and 1, so the rows change
      // places, `indx` becomes {1, 1} and the parity -1.
      a.Transposed().SwapColumns(row, j);
      // Row j is finished, so its own scale is not needed again and only the displaced row's is
      // kept.
      scales[row] = scales[j];
      *d = -*d;
    }
    indx[j] = row;
    if (a(j, j) == 0) return false;
    if (j + 1 < n) a.From(j + 1, j).ScaleColumn(0, 1 / a(j, j));
  }
  return true;
}

bool Mat_LuDecomposeNoPivot(f64* lu, const f64* in, int n) {
  std::vector<u32> indx(std::max(n, 0));
  i32 parity;
  return Mat_LuDecomposeOpt(lu, indx.data(), &parity, in, n, 0);
}

void Mat_LuBackSubstitute(f64* x, const f64* lu, const f64* b, int n, const u32* indx) {
  if (x != b) std::copy_n(b, n, x);
  int leadingZeros = 0;
  for (int i = 0; i < n; ++i) {
    // The exchanges are replayed in the order they were made, interleaved with forward
    // substitution. L has a unit diagonal, so nothing is divided here.
    std::swap(x[i], x[indx[i]]);
    for (int k = leadingZeros; k < i; ++k) x[i] -= lu[i * n + k] * x[k];
    // Products with the zeros at the start of x are skipped. For (0, 0, 1, 0) without exchanges
    // the count stops at 2, so the last row starts at k = 2.
    if (leadingZeros == i && x[i] == 0) ++leadingZeros;
  }
  for (int i = n - 1; i >= 0; --i) {
    for (int k = i + 1; k < n; ++k) x[i] -= lu[i * n + k] * x[k];
    x[i] /= lu[i * n + i];
  }
}

bool Mat_LuSolve(f64* x, const f64* a, const f64* b, int n) { return SolveRows(x, a, b, n, 1); }

bool Mat_InverseLu(f64* out, const f64* a, int n) {
  ScratchMatrix columns(n, n);
  columns.View().SetIdentity();
  // Each row of the identity is solved in place, which works because substitution accepts `x`
  // equal to `b`. The rows then hold the columns of the inverse, hence the transpose.
  if (!SolveRows(columns.data(), a, columns.data(), n, n)) return false;
  Mat_Transpose(out, columns.data(), n, n);
  return true;
}

}  // namespace rq
