/*
 * Keeps a matrix's element count in step with its shape, and hands the element-wise arithmetic to
 * shared loops over flat runs, where the column layout plays no part.
 */
#include "refinement/solver/float_matrix.h"

#include <algorithm>
#include <functional>

namespace rq {

FloatMatrix FloatMatrix::Create(u32 rows, u32 cols) {
  FloatMatrix zeros;
  zeros.Resize(rows, cols);
  zeros.SetZero();
  return zeros;
}

void FloatMatrix::Resize(u32 rows, u32 cols) {
  elements_.resize(Area(rows, cols));
  rows_ = rows;
  cols_ = cols;
}

void FloatMatrix::SetZero() { std::fill(elements_.begin(), elements_.end(), 0.0f); }

void FloatMatrix::SetOnes() { std::fill(elements_.begin(), elements_.end(), 1.0f); }

void FloatMatrix::MulElements(FloatMatrix& out, const FloatMatrix& other) const {
  // If `out` is this matrix, the size does not change and its elements survive.
  out.Resize(rows_, cols_);
  Combine(out.elements_, elements_, other.elements_, std::multiplies());
}

void FloatMatrix::DivElements(FloatMatrix& out, const FloatMatrix& other) const {
  out.Resize(rows_, cols_);
  Combine(out.elements_, elements_, other.elements_, std::divides());
}

// With a goal of 16, an element of 1 becomes 4, 8, then about 11.3.
void FloatMatrix::GeometricSteps(const FloatMatrix& goals, u32 steps) {
  for (u32 step = 0; step < steps; ++step) {
    Combine(elements_, elements_, goals.elements_, kGeometricMean);
  }
}

f32 FloatMatrix::SquaredNorm() const { return SumOfProducts<f32>(elements_, elements_); }

}  // namespace rq
