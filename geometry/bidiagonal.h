// The bidiagonal form of a matrix and the rotations that turn it diagonal: the ground that the
// singular value decompositions share (Golub and Kahan 1965).
#pragma once

#include <cmath>

#include "geometry/matrix_view.h"

namespace rq {

/// sqrt(a^2 + b^2) without overflow. Unlike `std::hypot` it rounds alike in every C library.
f64 Hypotenuse(f64 a, f64 b);

/// Whether `value` is lost in rounding when it is added to `norm`.
inline bool IsLostBeside(f64 norm, f64 value) { return norm + std::abs(value) == norm; }

/// A = U B V^T, where B has the diagonal `w` and `e[i]` is the entry above `w[i]`. Every operation
/// keeps that product. A block is a range of the diagonal, both ends included.
struct Bidiagonal {
  /// Whether a Householder step is made on a single entry, where it only changes a sign.
  enum class LastSteps { kMake, kSkip };

  /// Reduces `a` (m x n), which is destroyed. `left` (m x min(m, n)) becomes U: with `kMake` it may
  /// be `a`, and with `kSkip` it must hold the identity. `diagonal` has min(m, n) entries written.
  Bidiagonal(const MatrixView& a, const MatrixView& left, f64* diagonal, const MatrixView& right,
             LastSteps lastSteps);

  /// Rotates `e[first]` away along its row, for a vanishing `w[first - 1]`. Stops early when what
  /// remains is lost beside `norm`.
  void ClearRowAbove(int first, int last, f64 norm);

  /// One implicit QR step on a block. (lead, bulge) is a multiple of the first column of the
  /// block's shifted B^T B.
  void ChaseBulge(int first, int last, f64 lead, f64 bulge);

  MatrixView u;
  MatrixView v;
  f64* w;
  ScratchMatrix e;
};

}  // namespace rq
