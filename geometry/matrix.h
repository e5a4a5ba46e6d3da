// Small dense matrices: flat row-major arrays of f64 that the caller owns. An operation takes its
// outputs first, then its inputs, then the dimensions. An output is no input unless it says so.
#pragma once

#include <array>
#include <cmath>

#include "base/types.h"

namespace rq {

using Vec3 = std::array<f64, 3>;
using Mat3 = std::array<f64, 9>;
using Mat34 = std::array<f64, 12>;

inline constexpr Mat3 kIdentity3 = {1, 0, 0, 0, 1, 0, 0, 0, 1};

/// `out` (colsIn x rowsIn) = the transpose of `in` (rowsIn x colsIn).
inline void Mat_Transpose(f64* out, const f64* in, int colsIn, int rowsIn) {
  for (int r = 0; r < rowsIn; ++r) {
    for (int c = 0; c < colsIn; ++c) out[c * rowsIn + r] = in[r * colsIn + c];
  }
}

/// `c` (rowsA x colsB) = `a` (rowsA x inner, rows `strideA` apart) times `b` (inner x colsB).
/// Each entry is summed from 0 with fused multiply-adds in ascending order; callers rely on that.
inline void Mat_Mul(f64* c, const f64* a, const f64* b, int rowsA, int strideA, int inner,
                    int colsB) {
  for (int i = 0; i < rowsA; ++i) {
    for (int j = 0; j < colsB; ++j) {
      f64 sum = 0;
      for (int k = 0; k < inner; ++k) sum = std::fma(b[k * colsB + j], a[i * strideA + k], sum);
      c[i * colsB + j] = sum;
    }
  }
}

/// `a` times a `Vec3`, `Mat3` or `Mat34`, as `Mat_Mul` computes it. A braced list is a `Vec3`.
template <size_t N = 3>
std::array<f64, N> Product(const Mat3& a, const std::array<f64, N>& b) {
  static_assert(N % 3 == 0);
  std::array<f64, N> product;
  Mat_Mul(product.data(), a.data(), b.data(), 3, 3, 3, N / 3);
  return product;
}

inline Mat3 Transposed(const Mat3& m) {
  Mat3 transposed;
  Mat_Transpose(transposed.data(), m.data(), 3, 3);
  return transposed;
}

template <size_t N>
std::array<f64, N> Scaled(std::array<f64, N> values, f64 factor) {
  for (f64& value : values) value *= factor;
  return values;
}

/// The `Vec3`, `Mat3` or `Mat34` whose f32 or f64 entries lie at `entries`.
template <typename Matrix, typename T>
Matrix Load(const T* entries) {
  Matrix matrix;
  for (size_t i = 0; i < matrix.size(); ++i) matrix[i] = entries[i];
  return matrix;
}

/// Writes the entries of `matrix` to `out`, as f32 or f64.
template <typename T, size_t N>
void Store(T* out, const std::array<f64, N>& matrix) {
  for (size_t i = 0; i < N; ++i) out[i] = static_cast<T>(matrix[i]);
}

/// A matrix of a calibration record in working precision.
template <size_t N>
std::array<f64, N> Widened(const std::array<f32, N>& matrix) {
  return Load<std::array<f64, N>>(matrix.data());
}

/// A matrix in the precision of a calibration record.
template <size_t N>
std::array<f32, N> Narrowed(const std::array<f64, N>& matrix) {
  std::array<f32, N> narrowed;
  Store(narrowed.data(), matrix);
  return narrowed;
}

}  // namespace rq
