#include "geometry/svd.h"

#include <algorithm>
#include <cmath>

#include "geometry/matrix_view.h"

namespace rq {
namespace {

constexpr int kMaxQrSteps = 29;  // for each singular value
constexpr f64 kSmallestInvertible = 1e-20;

/// sqrt(a^2 + b^2) as p sqrt(1 + (q / p)^2), with p the larger and q the smaller magnitude; 0 when
/// both are 0. It overflows only where the result does, and, made of correctly rounded operations
/// alone, it rounds alike in every C library, which `std::hypot` does not.
f64 Hypotenuse(f64 a, f64 b) {
  const f64 p = std::max(std::abs(a), std::abs(b));
  const f64 q = std::min(std::abs(a), std::abs(b));
  if (p == 0) return 0;
  const f64 ratio = q / p;
  return p * std::sqrt(1 + ratio * ratio);
}

/// Whether `value` is lost in rounding when it is added to `norm`.
bool IsLostBeside(f64 norm, f64 value) { return norm + std::abs(value) == norm; }

/// A Householder reflection I + y y^T / h, which takes a vector x to (scale g, 0, ..., 0).
struct Reflector {
  f64 scale = 0;  // the sum of the magnitudes of x; 0 leaves the rest unset
  f64 g = 0;
  f64 h = 0;
};

/// Divides the first column x of `x` by the sum of its magnitudes and takes g from its first entry,
/// which leaves y there. A zero column stays as it is.
Reflector PrepareReflector(const MatrixView& x) {
  Reflector r;
  for (int k = 0; k < x.rows; ++k) r.scale += std::abs(x(k, 0));
  if (r.scale == 0) return r;
  f64 squares = 0;
  for (int k = 0; k < x.rows; ++k) {
    x(k, 0) /= r.scale;
    squares += x(k, 0) * x(k, 0);
  }
  const f64 f = x(0, 0);
  r.g = -std::copysign(std::sqrt(squares), f);
  r.h = f * r.g - squares;
  x(0, 0) = f - r.g;
  return r;
}

/// Left step i: reflects column i of `a` onto the diagonal, and the columns after it alike. The
/// column keeps y times scale. Returns the new diagonal entry.
f64 ReflectColumn(const MatrixView& a, int i) {
  const MatrixView block = a.From(i, i);
  const Reflector r = PrepareReflector(block);
  if (r.scale == 0) return 0;
  for (int j = 1; j < block.cols; ++j) {
    f64 dot = 0;
    for (int k = 0; k < block.rows; ++k) dot += block(k, 0) * block(k, j);
    const f64 factor = dot / r.h;
    for (int k = 0; k < block.rows; ++k) block(k, j) += factor * block(k, 0);
  }
  block.ScaleColumn(0, r.scale);
  return r.scale * r.g;
}

/// Right step i: reflects row i of `a` right of the diagonal onto the superdiagonal, and the rows
/// below alike; `scratch` holds y / h on the way. The row keeps y times scale. Returns the new
/// superdiagonal entry.
f64 ReflectRow(const MatrixView& a, int i, f64* scratch) {
  const MatrixView block = a.From(i, i + 1);
  const MatrixView row = block.Transposed();
  const Reflector r = PrepareReflector(row);
  if (r.scale == 0) return 0;
  for (int k = 0; k < block.cols; ++k) scratch[k] = block(0, k) / r.h;
  for (int j = 1; j < block.rows; ++j) {
    f64 dot = 0;
    for (int k = 0; k < block.cols; ++k) dot += block(j, k) * block(0, k);
    for (int k = 0; k < block.cols; ++k) block(j, k) += dot * scratch[k];
  }
  row.ScaleColumn(0, r.scale);
  return r.scale * r.g;
}

/// Reduces `a` to the bidiagonal form with the diagonal `w` and the superdiagonal `e`, which is
/// zero on entry; `e[i]` lies above `w[i]`. Returns the largest |w[i]| + |e[i]|, beside which an
/// entry counts as negligible.
f64 Bidiagonalise(const MatrixView& a, f64* w, f64* e) {
  f64 norm = 0;
  for (int i = 0; i < a.cols; ++i) {
    w[i] = ReflectColumn(a, i);
    if (i + 1 < a.cols) e[i + 1] = ReflectRow(a, i, e + i + 1);
    norm = std::max(norm, std::abs(w[i]) + std::abs(e[i]));
  }
  return norm;
}

/// V = the product of the right-hand reflections that `a` keeps in its rows, from the last up.
void AccumulateRight(const MatrixView& a, const f64* e, const MatrixView& v) {
  const int n = a.cols;
  for (int i = n - 1; i >= 0; --i) {
    const int l = i + 1;
    if (l < n) {
      if (e[l] != 0) {
        // Dividing twice keeps the quotient from underflowing.
        for (int j = l; j < n; ++j) v(j, i) = (a(i, j) / a(i, l)) / e[l];
        for (int j = l; j < n; ++j) {
          f64 dot = 0;
          for (int k = l; k < n; ++k) dot += a(i, k) * v(k, j);
          for (int k = l; k < n; ++k) v(k, j) += dot * v(k, i);
        }
      }
      for (int j = l; j < n; ++j) v(i, j) = v(j, i) = 0;
    }
    v(i, i) = 1;
  }
}

/// U = the product of the left-hand reflections that `a` keeps in its columns, formed in their
/// place from the last one back.
void AccumulateLeft(const MatrixView& a, const f64* w) {
  for (int i = a.cols - 1; i >= 0; --i) {
    const int l = i + 1;
    for (int j = l; j < a.cols; ++j) a(i, j) = 0;
    const MatrixView block = a.From(i, i);
    if (w[i] != 0) {
      const f64 g = 1 / w[i];
      for (int j = 1; j < block.cols; ++j) {
        f64 dot = 0;
        for (int k = 1; k < block.rows; ++k) dot += block(k, 0) * block(k, j);
        const f64 factor = (dot / block(0, 0)) * g;
        for (int k = 0; k < block.rows; ++k) block(k, j) += factor * block(k, 0);
      }
      block.ScaleColumn(0, g);
    } else {
      for (int k = 0; k < block.rows; ++k) block(k, 0) = 0;
    }
    block(0, 0) += 1;
  }
}

/// A = U B V^T on the way to the decomposition: U in place of A, and B with the diagonal `w` and
/// the superdiagonal `e`, `e[i]` above `w[i]`.
struct Decomposition {
  MatrixView u;
  f64* w;
  f64* e;
  MatrixView v;
  f64 norm;
};

/// Rotates `e[first]` away along its row, for a negligible `w[first - 1]`. Stops early when what
/// remains is negligible.
void ClearRowAbove(const Decomposition& d, int first, int last) {
  Givens rotation{0, 1};
  for (int i = first; i <= last; ++i) {
    const f64 stray = rotation.s * d.e[i];
    d.e[i] *= rotation.c;
    if (IsLostBeside(d.norm, stray)) return;
    const f64 diagonal = d.w[i];
    d.w[i] = Hypotenuse(stray, diagonal);
    const f64 reciprocal = 1 / d.w[i];
    rotation = {diagonal * reciprocal, -stray * reciprocal};
    d.u.RotateColumns(first - 1, i, rotation);
  }
}

/// The first index of the block that ends at `last` and is not coupled to what precedes it.
int SplitOffBlock(const Decomposition& d, int last) {
  int first = last;
  for (; first > 0 && !IsLostBeside(d.norm, d.e[first]); --first) {
    if (IsLostBeside(d.norm, d.w[first - 1])) {
      ClearRowAbove(d, first, last);
      break;
    }
  }
  return first;
}

/// One implicit QR step on a block, shifted by that eigenvalue of the trailing 2x2 block of B^T B
/// which is nearer to its last entry. Its rotations chase a bulge down the block.
void QrStep(const Decomposition& d, int first, int last) {
  const f64 end = d.w[last];
  const f64 beforeEnd = d.w[last - 1], aboveBefore = d.e[last - 1], aboveEnd = d.e[last];
  const f64 shift = ((beforeEnd - end) * (beforeEnd + end) +
                     (aboveBefore - aboveEnd) * (aboveBefore + aboveEnd)) /
                    (2 * aboveEnd * beforeEnd);
  const f64 root = Hypotenuse(shift, 1);
  f64 diagonal = d.w[first];
  f64 lead = ((diagonal - end) * (diagonal + end) +
              aboveEnd * (beforeEnd / (shift + (shift >= 0 ? root : -root)) - aboveEnd)) /
             diagonal;

  Givens rotation{1, 1};
  for (int j = first; j < last; ++j) {
    f64 above = d.e[j + 1], next = d.w[j + 1];
    f64 bulge = rotation.s * above;
    above *= rotation.c;
    d.e[j] = Hypotenuse(lead, bulge);
    rotation = {lead / d.e[j], bulge / d.e[j]};
    lead = diagonal * rotation.c + above * rotation.s;
    above = above * rotation.c - diagonal * rotation.s;
    bulge = next * rotation.s;
    next *= rotation.c;
    d.v.RotateColumns(j, j + 1, rotation);

    d.w[j] = Hypotenuse(lead, bulge);
    if (d.w[j] != 0) {  // else the rotation of V serves again
      const f64 reciprocal = 1 / d.w[j];
      rotation = {lead * reciprocal, bulge * reciprocal};
    }
    lead = rotation.c * above + rotation.s * next;
    diagonal = rotation.c * next - rotation.s * above;
    d.u.RotateColumns(j, j + 1, rotation);
  }
  d.e[first] = 0;
  d.e[last] = lead;
  d.w[last] = diagonal;
}

/// Iterates until `d.w[k]` is a singular value; those after it must be already.
bool Converge(const Decomposition& d, int k) {
  for (int steps = 0;; ++steps) {
    const int first = SplitOffBlock(d, k);
    if (first == k) break;
    if (steps == kMaxQrSteps) return false;
    QrStep(d, first, k);
  }
  if (d.w[k] < 0) {
    d.w[k] = -d.w[k];
    d.v.ScaleColumn(k, -1);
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
  const MatrixView u{a, m, n}, right{v, n, n};
  ScratchMatrix e(n);
  const f64 norm = Bidiagonalise(u, w, e.data());
  AccumulateRight(u, e.data(), right);
  AccumulateLeft(u, w);
  const Decomposition d{u, w, e.data(), right, norm};
  for (int k = n - 1; k >= 0; --k) {
    if (!Converge(d, k)) return false;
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
