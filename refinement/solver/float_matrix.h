// The solver's dense matrix, which is mostly used as a column vector.
#pragma once

#include <cmath>

#include "base/types.h"
#include "refinement/solver/uncleared_vector.h"
#include "refinement/solver/vector_kernels.h"

namespace rq {

struct IndexVector;

/// The geometric mean of two values, as an object that loops over runs inline.
inline constexpr auto kGeometricMean = [](f32 a, f32 b) { return std::sqrt(a * b); };

/// f32 elements, stored column by column. The operands of an element-wise operation have this
/// matrix's shape; an `out` is given it.
class FloatMatrix {
 public:
  /// A matrix of zeros.
  static FloatMatrix Create(u32 rows, u32 cols);

  u32 Rows() const { return rows_; }
  u32 Cols() const { return cols_; }
  Floats Elements() { return elements_; }
  ConstFloats Elements() const { return elements_; }
  Floats Column(u32 col) { return Elements().subspan(Area(rows_, col), rows_); }
  ConstFloats Column(u32 col) const { return Elements().subspan(Area(rows_, col), rows_); }
  f32& operator()(u32 row, u32 col) { return Column(col)[row]; }
  f32 operator()(u32 row, u32 col) const { return Column(col)[row]; }
  f32& operator[](size_t index) { return elements_[index]; }
  f32 operator[](size_t index) const { return elements_[index]; }

  /// Changes the shape; the contents are then unspecified.
  void Resize(u32 rows, u32 cols);
  void SetZero();
  void SetOnes();
  /// out = this * other, element by element.
  void MulElements(FloatMatrix& out, const FloatMatrix& other) const;
  /// out = this / other, element by element.
  void DivElements(FloatMatrix& out, const FloatMatrix& other) const;
  /// `steps` times: each element becomes the geometric mean of itself and its goal.
  void GeometricSteps(const FloatMatrix& goals, u32 steps);
  /// The sum of squares, accumulated in f32.
  f32 SquaredNorm() const;

  // No frame needs the rest; it is defined in variants/dense_algebra.cpp.

  /// A matrix of the `rows` x `cols` values, each rounded to f32.
  static FloatMatrix CreateFromF64(const f64* values, u32 rows, u32 cols);
  /// Both leave a 0 x 0 matrix without storage.
  void Init();
  void Destroy();
  void CopyFrom(const FloatMatrix& src);
  void CopyRow(u32 dstRow, const FloatMatrix& src, u32 srcRow);
  /// this(r, c) += offsets[c].
  void AddColumnOffsets(const IndexVector& offsets);
  /// this(r, c) = src(r, c) + offsets[r].
  void AddRowOffsets(const FloatMatrix& src, const IndexVector& offsets);
  void Scale(f32 scale);
  void Add(const FloatMatrix& other);
  /// out = this - other.
  void Sub(FloatMatrix& out, const FloatMatrix& other) const;
  /// Both: this += other * scale, rounded once.
  void Axpy(const FloatMatrix& other, f32 scale);
  void AxpyVec(const FloatMatrix& other, f32 scale);
  /// `Axpy` formed in f64; returns the sum of the squares of the new elements.
  f64 AxpyNorm(const FloatMatrix& other, f32 scale);
  /// The first column becomes a[i] * b[i], each factor rounded to f32.
  void MulF64(const f64* a, const f64* b);
  void Sqrt(FloatMatrix& out) const;
  /// The sum of the f32 products, accumulated in f64.
  f64 Dot(const FloatMatrix& other) const;

 private:
  UnclearedVector<f32> elements_;
  u32 rows_ = 0;
  u32 cols_ = 0;
};

}  // namespace rq
