#include "geometry/variants/svd_general.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/arithmetic.h"
#include "geometry/bidiagonal.h"
#include "geometry/svd.h"

namespace rq {
namespace {

constexpr f64 kTiny = 0x1p-966;
constexpr f64 kSmallestSolvedRatio = 1e-6;

/// NaN counts as negligible, so that the iteration ends on any input.
bool IsNegligible(f64 value, f64 neighbour, f64 otherNeighbour) {
  const f64 beside = std::abs(neighbour) + std::abs(otherNeighbour);
  return !(std::abs(value) > kTiny + std::numeric_limits<f64>::epsilon() * beside);
}

/// The first index of the block that ends at `last`; the entry above it is made 0.
int SplitOffBlock(Bidiagonal& b, int last) {
  int first = last;
  while (first > 0 && !IsNegligible(b.e[first], b.w[first - 1], b.w[first])) --first;
  b.e[first] = 0;
  return first;
}

/// Sets the block's last negligible diagonal entry to 0 and returns its index, or -1.
int FlushDiagonal(Bidiagonal& b, int first, int last) {
  for (int i = last; i >= first; --i) {
    if (IsNegligible(b.w[i], b.e[i], i < last ? b.e[i + 1] : 0)) {
      b.w[i] = 0;
      return i;
    }
  }
  return -1;
}

/// Rotates `e[last]` away up its column, for a vanishing `w[last]`.
void ClearLastColumn(Bidiagonal& b, int first, int last) {
  f64 stray = std::exchange(b.e[last], 0);
  for (int i = last - 1; i >= first; --i) {
    const f64 length = Hypotenuse(b.w[i], stray);
    const Givens rotation{b.w[i] / length, stray / length};
    b.w[i] = length;
    b.v.RotateColumns(i, last, rotation);
    if (i == first) break;
    stray = -rotation.s * b.e[i];
    b.e[i] *= rotation.c;
  }
}

/// One QR step with the shift of the trailing 2x2 block, scaled so that no square overflows.
void QrStep(Bidiagonal& b, int first, int last) {
  std::array entries = {b.w[first], b.e[first + 1], b.w[last - 1], b.e[last], b.w[last]};
  f64 scale = 0;
  for (const f64 entry : entries) scale = std::max(scale, std::abs(entry));
  for (f64& entry : entries) entry /= scale;

  const auto [x, g, y, h, z] = entries;
  const f64 halfGap = ((y + z) * (y - z) + h * h) / 2;
  const f64 coupling = Square(z * h);
  const f64 root = std::copysign(std::sqrt(Square(halfGap) + coupling), halfGap);
  const f64 shift = root == 0 ? 0 : coupling / (halfGap + root);
  b.ChaseBulge(first, last, (x + z) * (x - z) + shift, x * g);
}

/// Makes the converged `w[k]` non-negative and moves it to its place among those after it.
void Settle(Bidiagonal& b, int k) {
  if (b.w[k] <= 0) {
    b.w[k] = std::abs(b.w[k]);
    b.v.ScaleColumn(k, -1);
  }
  for (; k + 1 < b.u.cols && b.w[k] < b.w[k + 1]; ++k) {
    std::swap(b.w[k], b.w[k + 1]);
    b.u.SwapColumns(k, k + 1);
    b.v.SwapColumns(k, k + 1);
  }
}

void Diagonalise(Bidiagonal& b, int last) {
  while (last >= 0) {
    const int first = SplitOffBlock(b, last);
    if (first == last) {
      Settle(b, last--);
    } else if (const int zero = FlushDiagonal(b, first, last); zero == last) {
      ClearLastColumn(b, first, last);
    } else if (zero >= 0) {
      b.ClearRowAbove(zero + 1, last, 0);
    } else {
      QrStep(b, first, last);
    }
  }
}

}  // namespace

void Mat_SvdGeneral(const f64* a, int m, int n, f64* u, f64* s, f64* v) {
  ScratchMatrix work(a, m, n);
  const MatrixView left{u, m, std::min(m, n)};
  left.SetIdentity();
  Bidiagonal b(work.View(), left, s, {v, n, n}, Bidiagonal::LastSteps::kSkip);
  if (m < n) s[m] = 0;  // a wide B has one more column than rows
  Diagonalise(b, std::min(m, n - 1));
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
