#include "geometry/svd.h"

#include <algorithm>
#include <cmath>

#include "base/arithmetic.h"
#include "geometry/matrix_view.h"

namespace rq {
namespace {

constexpr int kMaxQrSteps = 29;  // for each singular value
constexpr f64 kSmallestInvertible = 1e-20;

/// sqrt(a^2 + b^2) without overflow. Unlike `std::hypot` it rounds alike in every C library.
f64 Hypotenuse(f64 a, f64 b) {
  a = std::abs(a);
  b = std::abs(b);
  if (a > b) std::swap(a, b);
  return b == 0 ? 0 : b * std::sqrt(1 + Square(a / b));
}

/// Reflects `block` so that its first column vanishes below its top entry, and returns that entry.
/// The column itself is left holding the reflector.
f64 EliminateFirstColumn(const MatrixView& block) {
  f64 scale = 0;
  for (int r = 0; r < block.rows; ++r) scale += std::abs(block(r, 0));
  if (scale == 0) return 0;

  f64 squares = 0;
  for (int r = 0; r < block.rows; ++r) squares += Square(block(r, 0) /= scale);
  const f64 top = block(0, 0);
  const f64 reflected = -std::copysign(std::sqrt(squares), top);
  block(0, 0) = top - reflected;
  block.ReflectColumns(1, block, top * reflected - squares);
  block.ScaleColumn(0, scale);
  return scale * reflected;
}

/// Fills the first row and column of `block`, whose remainder holds the product of the later
/// reflections, so that it includes the one that `EliminateFirstColumn` left in `reflector` when it
/// returned `top`. The reflector may be the block's own first column.
void PrependReflection(const MatrixView& block, const MatrixView& reflector, f64 top) {
  for (int c = 1; c < block.cols; ++c) block(0, c) = 0;
  if (top == 0) {
    for (int r = 0; r < block.rows; ++r) block(r, 0) = 0;
  } else {
    // Dividing first keeps products of very small or very large entries within range.
    for (int r = 0; r < block.rows; ++r) block(r, 0) = reflector(r, 0) / top;
    block.ReflectColumns(1, block, block(0, 0));
  }
  block(0, 0) += 1;
}

/// A = U B V^T with B bidiagonal: `w_` is its diagonal and `e_[i]` the entry above `w_[i]`.
class Bidiagonal {
 public:
  /// Reduces `a`, which becomes U.
  Bidiagonal(const MatrixView& a, f64* w, const MatrixView& v) : u_(a), v_(v), w_(w), e_(a.cols) {
    Reduce();
    AccumulateV();
    AccumulateU();
  }

  /// Rotates B until `w_[k]` is a singular value; those after it must be already.
  bool Converge(int k) {
    for (int steps = 0;; ++steps) {
      const int first = SplitOffBlock(k);
      if (first == k) break;
      if (steps == kMaxQrSteps) return false;
      QrStep(first, k);
    }
    if (w_[k] < 0) {
      w_[k] = -w_[k];
      v_.ScaleColumn(k, -1);
    }
    return true;
  }

 private:
  void Reduce() {
    for (int i = 0; i < u_.cols; ++i) {
      w_[i] = EliminateFirstColumn(u_.From(i, i));
      if (i + 1 < u_.cols) e_[i + 1] = EliminateFirstColumn(u_.From(i, i + 1).Transposed());
      norm_ = std::max(norm_, std::abs(w_[i]) + std::abs(e_[i]));
    }
  }

  void AccumulateV() {
    v_.SetIdentity();
    for (int i = v_.cols - 1; i > 0; --i) {
      PrependReflection(v_.From(i, i), u_.From(i - 1, i).Transposed(), e_[i]);
    }
  }

  void AccumulateU() {
    for (int i = u_.cols - 1; i >= 0; --i) PrependReflection(u_.From(i, i), u_.From(i, i), w_[i]);
  }

  bool IsNegligible(f64 value) const { return norm_ + std::abs(value) == norm_; }

  /// The first index of the block that ends at `last` and is not coupled to what precedes it.
  int SplitOffBlock(int last) {
    int first = last;
    for (; first > 0 && !IsNegligible(e_[first]); --first) {
      if (IsNegligible(w_[first - 1])) {
        CancelCoupling(first, last);
        break;
      }
    }
    return first;
  }

  /// Rotates `e_[first]` away along the row of the vanishing `w_[first - 1]`.
  void CancelCoupling(int first, int last) {
    Givens rotation{0, 1};
    for (int i = first; i <= last; ++i) {
      const f64 stray = rotation.s * e_[i];
      e_[i] *= rotation.c;
      if (IsNegligible(stray)) return;
      const f64 length = Hypotenuse(stray, w_[i]);
      rotation = {w_[i] / length, -stray / length};
      w_[i] = length;
      u_.RotateColumns(first - 1, i, rotation);
    }
  }

  /// (w^2 - shift) / w for the block's first diagonal entry w. The shift is the eigenvalue of the
  /// trailing 2x2 block of B^T B that is nearer to its last entry.
  f64 ShiftedLead(int first, int last) {
    const f64 x = w_[first], y = w_[last - 1], z = w_[last];
    const f64 g = e_[last - 1], h = e_[last];
    const f64 f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2 * h * y);
    const f64 root = std::copysign(Hypotenuse(f, 1), f);
    return ((x - z) * (x + z) + h * (y / (f + root) - h)) / x;
  }

  /// One implicitly shifted QR step: rotations from the right and the left chase a bulge down B.
  void QrStep(int first, int last) {
    f64 lead = ShiftedLead(first, last);
    Givens left{1, 1};
    for (int j = first; j < last; ++j) {
      f64 bulge = left.s * e_[j + 1];
      f64 above = left.c * e_[j + 1];
      e_[j] = Hypotenuse(lead, bulge);
      const Givens right{lead / e_[j], bulge / e_[j]};
      lead = w_[j];
      right.Apply(lead, above);
      bulge = right.s * w_[j + 1];
      w_[j + 1] *= right.c;
      v_.RotateColumns(j, j + 1, right);

      w_[j] = Hypotenuse(lead, bulge);
      if (w_[j] != 0) left = {lead / w_[j], bulge / w_[j]};  // else any rotation will do
      lead = above;
      left.Apply(lead, w_[j + 1]);
      u_.RotateColumns(j, j + 1, left);
    }
    e_[first] = 0;
    e_[last] = lead;
  }

  MatrixView u_;
  MatrixView v_;
  f64* w_;
  ScratchMatrix e_;
  f64 norm_ = 0;
};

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
  Bidiagonal bidiagonal({a, m, n}, w, {v, n, n});
  for (int k = n - 1; k >= 0; --k) {
    if (!bidiagonal.Converge(k)) return false;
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

}  // namespace rq
