#include "geometry/variants/svd_general.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "geometry/matrix_view.h"
#include "geometry/svd.h"

namespace rq {
namespace {

constexpr f64 kEpsilon = std::numeric_limits<f64>::epsilon();
constexpr f64 kTiny = 0x1p-966;
constexpr f64 kSmallestSolvedRatio = 1e-6;

/// The length of column 0 of `x`, by repeated `Hypot`.
f64 ColumnNorm(const MatrixView& x) {
  f64 norm = 0;
  for (int i = 0; i < x.rows; ++i) norm = Hypot(norm, x(i, 0));
  return norm;
}

f64 Dot(const MatrixView& x, int first, int second) {
  f64 sum = 0;
  for (int i = 0; i < x.rows; ++i) sum += x(i, first) * x(i, second);
  return sum;
}

/// Column `to` of `x` += `factor` times column `from`.
void AddColumn(const MatrixView& x, int to, f64 factor, int from) {
  for (int i = 0; i < x.rows; ++i) x(i, to) += factor * x(i, from);
}

/// Makes column 0 of `x` the vector y of the Householder reflection I - y y^T / y[0] that takes it
/// to (-norm, 0, ..., 0), where norm is its length with the sign of its first entry (positive for
/// 0), and returns -norm. A zero column stays as it is.
f64 MakeHouseholderVector(const MatrixView& x) {
  f64 norm = ColumnNorm(x);
  if (norm != 0) {
    if (x(0, 0) != 0) norm = std::copysign(norm, x(0, 0));
    x.ScaleColumn(0, 1 / norm);
    x(0, 0) = 1 + x(0, 0);
  }
  return -norm;
}

/// The rotation that takes (f, g) to (r, 0), r = Hypot(f, g); (1, 0) when both are 0. `f`
/// becomes r.
Givens Rotation(f64& f, f64 g) {
  const f64 r = Hypot(f, g);
  const Givens rotation = r == 0 ? Givens{1, 0} : Givens{f / r, g / r};
  f = r;
  return rotation;
}

/// A = U B V^T on the way to the decomposition, with B bidiagonal: the diagonal `s` and the
/// superdiagonal `e`, `e[k]` right of `s[k]`. U has as many rows as A.
struct Decomposition {
  MatrixView u;
  f64* s;
  f64* e;
  MatrixView v;
};

/// How many Householder steps reduce an m x n matrix from the left and from the right.
struct Steps {
  Steps(int m, int n)
      : columns(std::max(0, std::min(m - 1, n))), rows(std::max(0, std::min(n - 2, m))) {}

  int columns;
  int rows;
};

/// Householder steps from both sides reduce `x` (m x n, destroyed) to B of order
/// min(n, m + 1), which they return, and leave their vectors in `d.u` and `d.v`. `d.e` needs n
/// entries and `work` m.
int Bidiagonalise(const MatrixView& x, const Decomposition& d, Steps steps, f64* work) {
  const int m = x.rows, n = x.cols;
  const int columnSteps = steps.columns, rowSteps = steps.rows;
  for (int l = 0; l < std::max(columnSteps, rowSteps); ++l) {
    const MatrixView below = x.From(l, 0);
    if (l < columnSteps) {
      d.s[l] = MakeHouseholderVector(below.From(0, l));
      if (d.s[l] != 0) {
        for (int j = l + 1; j < n; ++j) {
          AddColumn(below, j, -Dot(below, l, j) / x(l, l), l);
        }
      }
      for (int i = l; i < m; ++i) d.u(i, l) = x(i, l);
    }
    for (int j = l + 1; j < n; ++j) d.e[j] = x(l, j);

    if (l < rowSteps) {
      const MatrixView tail{d.e + l + 1, n - l - 1, 1};
      d.e[l] = MakeHouseholderVector(tail);
      if (l + 1 < m && d.e[l] != 0) {
        std::fill(work + l + 1, work + m, 0.0);
        for (int j = l + 1; j < n; ++j) {
          for (int i = l + 1; i < m; ++i) work[i] += d.e[j] * x(i, j);
        }
        for (int j = l + 1; j < n; ++j) {
          const f64 factor = -d.e[j] / d.e[l + 1];
          for (int i = l + 1; i < m; ++i) x(i, j) += factor * work[i];
        }
      }
      for (int i = l + 1; i < n; ++i) d.v(i, l) = d.e[i];
    }
  }

  const int order = std::min(n, m + 1);
  if (columnSteps < n) d.s[columnSteps] = columnSteps < m ? x(columnSteps, columnSteps) : 0;
  if (m < order) d.s[order - 1] = 0;
  if (rowSteps + 1 < order) d.e[rowSteps] = x(rowSteps, order - 1);
  if (order > 0) d.e[order - 1] = 0;
  return order;
}

/// U = the product of the left-hand reflections, whose vectors `d.u` holds in its first
/// `columnSteps` columns, from the last one back; the further columns are those of the identity.
void AccumulateLeft(const Decomposition& d, int columnSteps) {
  const MatrixView& u = d.u;
  for (int j = columnSteps; j < u.cols; ++j) {
    for (int i = 0; i < u.rows; ++i) u(i, j) = i == j ? 1 : 0;
  }
  for (int l = columnSteps - 1; l >= 0; --l) {
    const MatrixView below = u.From(l, 0);
    if (d.s[l] != 0) {
      for (int j = l + 1; j < u.cols; ++j) AddColumn(below, j, -Dot(below, l, j) / u(l, l), l);
      below.ScaleColumn(l, -1);
      u(l, l) = 1 + u(l, l);
      for (int i = 0; i < l; ++i) u(i, l) = 0;
    } else {
      for (int i = 0; i < u.rows; ++i) u(i, l) = i == l ? 1 : 0;
    }
  }
}

/// V = the product of the right-hand reflections, whose vectors `d.v` holds below the diagonal of
/// its first `rowSteps` columns, from the last one back.
void AccumulateRight(const Decomposition& d, int rowSteps) {
  const MatrixView& v = d.v;
  for (int l = v.cols - 1; l >= 0; --l) {
    if (l < rowSteps && d.e[l] != 0) {
      const MatrixView below = v.From(l + 1, 0);
      for (int j = l + 1; j < v.cols; ++j) AddColumn(below, j, -Dot(below, l, j) / v(l + 1, l), l);
    }
    for (int i = 0; i < v.rows; ++i) v(i, l) = i == l ? 1 : 0;
  }
}

/// Whether `value` is lost beside the sum of the magnitudes of its neighbours. NaN counts as
/// negligible, so that the iteration ends on any input.
bool IsNegligible(f64 value, f64 beside) { return !(std::abs(value) > kTiny + kEpsilon * beside); }

/// The first index of the block that ends at `last`; the entry before it is made 0.
int SplitOffBlock(const Decomposition& d, int last) {
  for (int k = last - 1; k >= 0; --k) {
    if (IsNegligible(d.e[k], std::abs(d.s[k]) + std::abs(d.s[k + 1]))) {
      d.e[k] = 0;
      return k + 1;
    }
  }
  return 0;
}

/// Sets the last negligible diagonal entry of the block to 0 and returns its index, or -1.
int FlushDiagonal(const Decomposition& d, int first, int last) {
  for (int k = last; k >= first; --k) {
    f64 beside = 0;
    if (k != last) beside += std::abs(d.e[k]);
    if (k != first) beside += std::abs(d.e[k - 1]);
    if (IsNegligible(d.s[k], beside)) {
      d.s[k] = 0;
      return k;
    }
  }
  return -1;
}

/// Rotates `e[last - 1]` away up its column, for a vanishing `s[last]`.
void ClearLastColumn(const Decomposition& d, int first, int last) {
  f64 stray = std::exchange(d.e[last - 1], 0);
  for (int k = last - 1; k >= first; --k) {
    const Givens rotation = Rotation(d.s[k], stray);
    if (k != first) {
      stray = -rotation.s * d.e[k - 1];
      d.e[k - 1] = rotation.c * d.e[k - 1];
    }
    d.v.RotateColumns(k, last, rotation);
  }
}

/// Rotates `e[zero]` away along its row, for a vanishing `s[zero]`.
void ClearRowAfter(const Decomposition& d, int zero, int last) {
  f64 stray = std::exchange(d.e[zero], 0);
  for (int k = zero + 1; k <= last; ++k) {
    const Givens rotation = Rotation(d.s[k], stray);
    stray = -rotation.s * d.e[k];
    d.e[k] = rotation.c * d.e[k];
    d.u.RotateColumns(k, zero, rotation);
  }
}

/// One QR step with the shift of the trailing 2x2 block, scaled so that no square overflows.
void QrStep(const Decomposition& d, int first, int last) {
  const f64 scale = std::max({std::abs(d.s[last]), std::abs(d.s[last - 1]), std::abs(d.e[last - 1]),
                              std::abs(d.s[first]), std::abs(d.e[first])});
  const f64 end = d.s[last] / scale, beforeEnd = d.s[last - 1] / scale;
  const f64 aboveEnd = d.e[last - 1] / scale;
  const f64 start = d.s[first] / scale, afterStart = d.e[first] / scale;
  const f64 b = ((beforeEnd + end) * (beforeEnd - end) + aboveEnd * aboveEnd) / 2;
  const f64 c = (end * aboveEnd) * (end * aboveEnd);
  f64 shift = 0;
  if (b != 0 || c != 0) {
    shift = std::sqrt(b * b + c);
    if (b < 0) shift = -shift;
    shift = c / (b + shift);
  }
  f64 f = (start + end) * (start - end) + shift;
  f64 g = start * afterStart;

  for (int k = first; k < last; ++k) {
    Givens rotation = Rotation(f, g);
    if (k != first) d.e[k - 1] = f;
    f = rotation.c * d.s[k] + rotation.s * d.e[k];
    d.e[k] = rotation.c * d.e[k] - rotation.s * d.s[k];
    g = rotation.s * d.s[k + 1];
    d.s[k + 1] = rotation.c * d.s[k + 1];
    d.v.RotateColumns(k, k + 1, rotation);

    rotation = Rotation(f, g);
    d.s[k] = f;
    f = rotation.c * d.e[k] + rotation.s * d.s[k + 1];
    d.s[k + 1] = -rotation.s * d.e[k] + rotation.c * d.s[k + 1];
    g = rotation.s * d.e[k + 1];
    d.e[k + 1] = rotation.c * d.e[k + 1];
    if (k < d.u.rows - 1) d.u.RotateColumns(k, k + 1, rotation);
  }
  d.e[last - 1] = f;
}

/// Makes the converged `s[k]` non-negative and moves it to its place among those after it, of
/// which there are `order` in all.
void Settle(const Decomposition& d, int k, int order) {
  if (d.s[k] <= 0) {
    d.s[k] = std::abs(d.s[k]);
    d.v.ScaleColumn(k, -1);
  }
  for (; k + 1 < order && d.s[k] < d.s[k + 1]; ++k) {
    std::swap(d.s[k], d.s[k + 1]);
    d.v.SwapColumns(k, k + 1);
    if (k < d.u.rows - 1) d.u.SwapColumns(k, k + 1);
  }
}

void Diagonalise(const Decomposition& d, int order) {
  for (int last = order - 1; last >= 0;) {
    const int first = SplitOffBlock(d, last);
    if (first == last) {
      Settle(d, last--, order);
    } else if (const int zero = FlushDiagonal(d, first, last); zero == last) {
      ClearLastColumn(d, first, last);
    } else if (zero >= 0) {
      ClearRowAfter(d, zero, last);
    } else {
      QrStep(d, first, last);
    }
  }
}

}  // namespace

f64 Hypot(f64 a, f64 b) {
  a = std::abs(a);
  b = std::abs(b);
  if (std::isinf(a) || std::isinf(b)) return std::numeric_limits<f64>::infinity();
  if (a < b) std::swap(a, b);
  if (!(b > 0)) return a + b;  // a, or NaN

  // Powers of two scale exactly; they keep the squares and their rounding errors in range.
  f64 scale = 1;
  if (a > 0x1p450) scale = 0x1p-600;
  if (a < 0x1p-450) scale = 0x1p700;
  const f64 x = a * scale, y = b * scale;
  const f64 h = std::sqrt(std::fma(x, x, y * y));
  // One Newton step on h^2 = x^2 + y^2, with h^2 - x^2 - y^2 formed from exact products.
  const f64 hh = h * h, xx = x * x;
  const f64 excess = std::fma(-y, y, hh - xx) + (std::fma(h, h, -hh) - std::fma(x, x, -xx));
  return (h - excess / (2 * h)) / scale;
}

void Mat_SvdGeneral(const f64* a, int m, int n, f64* u, f64* s, f64* v) {
  ScratchMatrix x(a, m, n), e(n), work(m);
  const Decomposition d{{u, m, std::min(m, n)}, s, e.data(), {v, n, n}};
  const Steps steps(m, n);
  const int order = Bidiagonalise(x.View(), d, steps, work.data());
  AccumulateLeft(d, steps.columns);
  AccumulateRight(d, steps.rows);
  Diagonalise(d, order);
}

void Mat_SvdGeneralRows(const f64* const* a, int m, int n, f64* const* u, f64* s, f64* const* v) {
  const int uCols = std::min(m, n);
  ScratchMatrix flatA(m, n), flatU(m, uCols), flatV(n, n);
  for (int r = 0; r < m; ++r) std::copy_n(a[r], n, flatA.Row(r));
  Mat_SvdGeneral(flatA.data(), m, n, flatU.data(), s, flatV.data());
  for (int r = 0; r < m; ++r) std::copy_n(flatU.Row(r), uCols, u[r]);
  for (int r = 0; r < n; ++r) std::copy_n(flatV.Row(r), n, v[r]);
}

void Mat_SvdBackSubstitute(f64* x, const f64* u, const f64* w, const f64* v, const f64* b, int m,
                           int n) {
  ScratchMatrix weights(n);
  Mat_Mul(weights.data(), b, u, 1, m, m, n);
  for (int j = 0; j < n; ++j) weights[j] = w[j] == 0 ? 0 : weights[j] / w[j];
  Mat_Mul(x, v, weights.data(), n, n, n, 1);
}

bool Mat_SvdSolve(f64* x, const f64* a, const f64* b, int m, int n) {
  ScratchMatrix u(a, m, n), w(n), v(n, n);
  if (!Mat_Svd(u.data(), m, n, w.data(), v.data())) return false;
  for (int j = 1; j < n; ++j) {
    if (w[j] < kSmallestSolvedRatio * w[0]) w[j] = 0;
  }
  Mat_SvdBackSubstitute(x, u.data(), w.data(), v.data(), b, m, n);
  return true;
}

}  // namespace rq
