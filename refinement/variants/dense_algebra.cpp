// The operations of `FloatMatrix` that no frame needs.

#include <algorithm>
#include <cmath>
#include <functional>

#include "base/arithmetic.h"
#include "refinement/solver/float_matrix.h"
#include "refinement/variants/sparse_records.h"

namespace rq {

// `values` holds rows * cols numbers column after column, the order in which the elements are
// stored.
FloatMatrix FloatMatrix::CreateFromF64(const f64* values, u32 rows, u32 cols) {
  FloatMatrix matrix = Create(rows, cols);
  for (f32& element : matrix.elements_) element = static_cast<f32>(*values++);
  return matrix;
}

void FloatMatrix::Init() { *this = {}; }

void FloatMatrix::Destroy() { Init(); }

void FloatMatrix::CopyFrom(const FloatMatrix& src) { *this = src; }

// This matrix is not resized: it needs at least the columns of `src`, and any further ones keep
// their values.
void FloatMatrix::CopyRow(u32 dstRow, const FloatMatrix& src, u32 srcRow) {
  for (u32 col = 0; col < src.cols_; ++col) (*this)(dstRow, col) = src(srcRow, col);
}

void FloatMatrix::AddColumnOffsets(const IndexVector& offsets) {
  for (u32 col = 0; col < cols_; ++col) {
    for (f32& element : Column(col)) element += static_cast<f32>(offsets.data[col]);
  }
}

void FloatMatrix::AddRowOffsets(const FloatMatrix& src, const IndexVector& offsets) {
  for (size_t i = 0; i < elements_.size(); ++i) {
    // Elements lie column after column, so the remainder is the row: with 3 rows, element 7 is row
    // 1 of column 2. This matrix must already have the shape of `src`.
    elements_[i] = src[i] + static_cast<f32>(offsets.data[i % rows_]);
  }
}

void FloatMatrix::Scale(f32 scale) {
  for (f32& element : elements_) element *= scale;
}

void FloatMatrix::Add(const FloatMatrix& other) {
  Combine(elements_, elements_, other.elements_, std::plus());
}

void FloatMatrix::Sub(FloatMatrix& out, const FloatMatrix& other) const {
  out.Resize(rows_, cols_);
  Combine(out.elements_, elements_, other.elements_, std::minus());
}

void FloatMatrix::Axpy(const FloatMatrix& other, f32 scale) {
  AddScaled(elements_, other.elements_, scale);
}

void FloatMatrix::AxpyVec(const FloatMatrix& other, f32 scale) { Axpy(other, scale); }

f64 FloatMatrix::AxpyNorm(const FloatMatrix& other, f32 scale) {
  f64 squaredNorm = 0;
  for (size_t i = 0; i < elements_.size(); ++i) {
    // Product and sum are formed in f64 and rounded to f32 on storing, unlike `Axpy`, which works
    // in f32 with a fused step.
    elements_[i] = static_cast<f32>(elements_[i] + f64{other[i]} * scale);
    // Uses the rounded element, so the norm is that of the matrix as stored.
    squaredNorm += Square<f64>(elements_[i]);
  }
  return squaredNorm;
}

void FloatMatrix::MulF64(const f64* a, const f64* b) {
  // Fills only the first `rows_` elements, which are the first column. The factors are narrowed
  // before they are multiplied, so the product is an f32 one.
  for (u32 i = 0; i < rows_; ++i) elements_[i] = static_cast<f32>(a[i]) * static_cast<f32>(b[i]);
}

void FloatMatrix::Sqrt(FloatMatrix& out) const {
  out.Resize(rows_, cols_);
  // A negative element gives NaN.
  for (size_t i = 0; i < elements_.size(); ++i) out[i] = std::sqrt(elements_[i]);
}

f64 FloatMatrix::Dot(const FloatMatrix& other) const {
  return SumOfProducts<f64>(elements_, other.elements_);
}

}  // namespace rq
