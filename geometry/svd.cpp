#include "geometry/svd.h"

#include <algorithm>
#include <cmath>

#include "geometry/bidiagonal.h"
#include "geometry/matrix_view.h"

namespace rq {
namespace {

constexpr int kMaxQrSteps = 29;  // for each singular value
constexpr f64 kSmallestInvertible = 1e-20;

/// The first index of the block that ends at `last` and is not coupled to what precedes it.
int SplitOffBlock(Bidiagonal& b, int last, f64 norm) {
  int first = last;
  for (; first > 0 && !IsLostBeside(norm, b.e[first]); --first) {
    if (IsLostBeside(norm, b.w[first - 1])) {
      b.ClearRowAbove(first, last, norm);
      break;
    }
  }
  return first;
}

/// One QR step, shifted by that eigenvalue of the trailing 2x2 block of B^T B which is nearer to
/// its last entry.
void QrStep(Bidiagonal& b, int first, int last) {
  const f64 x = b.w[first], y = b.w[last - 1], z = b.w[last];
  const f64 g = b.e[last - 1], h = b.e[last];
  const f64 f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2 * h * y);
  const f64 root = std::copysign(Hypotenuse(f, 1), f);
  const f64 lead = ((x - z) * (x + z) + h * (y / (f + root) - h)) / x;
  b.ChaseBulge(first, last, lead, b.e[first + 1]);
}

/// Iterates until `b.w[k]` is a singular value; those after it must be already.
bool Converge(Bidiagonal& b, int k, f64 norm) {
  for (int steps = 0;; ++steps) {
    const int first = SplitOffBlock(b, k, norm);
    if (first == k) break;
    if (steps == kMaxQrSteps) return false;
    QrStep(b, first, k);
  }
  if (b.w[k] < 0) {
    b.w[k] = -b.w[k];
    b.v.ScaleColumn(k, -1);
  }
  return true;
}

/// Shell sort with the gaps 1, 4, 13, 40, ...
void SortDescending(const MatrixView& u, f64* w, const MatrixView& v) {
  int gap = 4;
  while (gap <= v.cols) gap = 3 * gap + 1;
  for (gap /= 3; gap >= 1; gap /= 3) {
    for (int i = gap; i < v.cols; ++i) {
      for (int j = i; j >= gap && w[j - gap] < w[j]; j -= gap) {
        std::swap(w[j - gap], w[j]);
        u.SwapColumns(j - gap, j);
        v.SwapColumns(j - gap, j);
      }
    }
  }
}

int NegativesInColumn(const MatrixView& matrix, int col) {
  int count = 0;
  for (int r = 0; r < matrix.rows; ++r) count += matrix(r, col) < 0;
  return count;
}

bool HasZeroRow(const MatrixView& matrix) {
  for (int r = 0; r < matrix.rows; ++r) {
    int c = 0;
    while (c < matrix.cols && matrix(r, c) == 0) ++c;
    if (c == matrix.cols) return true;
  }
  return false;
}

}  // namespace

bool Mat_Svd(f64* a, int m, int n, f64* w, f64* v) {
  if (m < n) return false;
  Bidiagonal b({a, m, n}, {a, m, n}, w, {v, n, n}, Bidiagonal::LastSteps::kMake);
  f64 norm = 0;
  for (int i = 0; i < n; ++i) norm = std::max(norm, std::abs(w[i]) + std::abs(b.e[i]));
  for (int k = n - 1; k >= 0; --k) {
    if (!Converge(b, k, norm)) return false;
  }
  Mat_SvdSort(m, n, a, w, v);
  return true;
}

void Mat_SvdSort(int m, int n, f64* u, f64* w, f64* v) {
  const MatrixView left{u, m, n};
  const MatrixView right{v, n, n};
  SortDescending(left, w, right);
  for (int k = 0; k < n; ++k) {
    if (NegativesInColumn(left, k) + NegativesInColumn(right, k) > (m + n) / 2) {
      left.ScaleColumn(k, -1);
      right.ScaleColumn(k, -1);
    }
  }
}

bool Mat_InverseSvd(f64* out, const f64* in, int n) {
  ScratchMatrix u(in, n, n), w(n), v(n, n);
  // Rounding can lift a singular value that is plainly 0 above the threshold.
  if (HasZeroRow(u.View()) || HasZeroRow(u.View().Transposed())) return false;
  if (!Mat_Svd(u.data(), n, n, w.data(), v.data())) return false;

  ScratchMatrix scaledUt(n, n);
  for (int j = 0; j < n; ++j) {
    if (w[j] < kSmallestInvertible) return false;
    for (int i = 0; i < n; ++i) scaledUt(j, i) = u(i, j) / w[j];
  }
  Mat_Mul(out, v.data(), scaledUt.data(), n, n, n, n);
  return true;
}

bool Mat_Inverse(f64* out, const f64* in, int n) { return Mat_InverseSvd(out, in, n); }

Mat3 InverseOrZero(const Mat3& m) {
  Mat3 inverse{};
  Mat_Inverse(inverse.data(), m.data(), 3);
  return inverse;
}

std::optional<Mat3> FiniteInverse(const Mat3& m) {
  const bool finite = std::all_of(m.begin(), m.end(), [](f64 x) { return std::isfinite(x); });
  Mat3 inverse;
  if (!finite || !Mat_Inverse(inverse.data(), m.data(), 3)) return std::nullopt;
  return inverse;
}

}  // namespace rq
