// Sums and products of a `SparseMatrixF`. A frame assembles its system directly and needs none.

#include <cmath>
#include <utility>
#include <vector>

#include "refinement/solver/sparse_matrix.h"
#include "refinement/solver/vertex_loop.h"
#include "refinement/variants/sparse_records.h"

namespace rq {
namespace {

/// a + sign * b.
SparseMatrixF Merge(const SparseMatrixF& a, const SparseMatrixF& b, f32 sign) {
  SparseMatrixF sum = SparseMatrixF::Create(a.Rows(), a.Cols(), a.rowMajor);
  sum.Reserve(a.NonZeros() + b.NonZeros());
  for (u32 k = 0; k < a.outerSize; ++k) {
    for (auto i = SparseIterator::Begin(a, k); !i.Done(); i.Next()) {
      sum.PushBack(k, i.Index(), i.Value());
    }
    for (auto i = SparseIterator::Begin(b, k); !i.Done(); i.Next()) {
      sum.PushBack(k, i.Index(), sign * i.Value());
    }
  }
  sum.FinishOuterIndex();
  sum.CollapseDuplicates();
  return sum;
}

/// One column of a product, which remembers the order in which its rows were first touched.
class ColumnAccumulator {
 public:
  explicit ColumnAccumulator(u32 rows) : sums_(rows), touched_(rows) {}

  void AddProduct(u32 row, f32 a, f32 b) {
    if (!touched_[row]) order_.push_back(row);
    sums_[row] = touched_[row] ? std::fma(a, b, sums_[row]) : a * b;
    touched_[row] = true;
  }

  void MoveTo(SparseMatrixF& matrix, u32 col) {
    for (const u32 row : order_) {
      matrix.PushBack(col, row, sums_[row]);
      touched_[row] = false;
    }
    order_.clear();
  }

 private:
  std::vector<f32> sums_;
  std::vector<bool> touched_;
  std::vector<u32> order_;
};

}  // namespace

void SparseMatrixF::Add(const SparseMatrixF& other) { *this = Merge(*this, other, 1); }

void SparseMatrixF::AddAlt(const SparseMatrixF& other) { Add(other); }

void SparseMatrixF::Sub(SparseMatrixF& out, const SparseMatrixF& other) const {
  out = Merge(*this, other, -1);
}

void SparseMatrixF::DiagonalMinus(SparseMatrixF& out, const SparseMatrixF& other) const {
  Sub(out, other);
}

void SparseMatrixF::Transpose(SparseMatrixF& out) const {
  SparseMatrixF transposed = Create(Cols(), Rows(), rowMajor);
  ForEachEntry([&](u32, u32 inner, u32) { ++transposed.outerIndex[inner + 1]; });
  transposed.LayOutFromLengths();
  UnclearedVector<u32> next = transposed.outerIndex;
  ForEachEntry([&](u32 outer, u32 inner, u32 p) {
    transposed.storage.indices[next[inner]] = outer;
    transposed.storage.values[next[inner]++] = storage.values[p];
  });
  out = std::move(transposed);
}

void SparseMatrixF::Mul(SparseMatrixF& out, const SparseMatrixF& rhs) const {
  SparseMatrixF product = Create(innerSize, rhs.outerSize, false);
  ColumnAccumulator column(innerSize);
  for (u32 col = 0; col < rhs.outerSize; ++col) {
    for (auto b = SparseIterator::Begin(rhs, col); !b.Done(); b.Next()) {
      for (auto a = SparseIterator::Begin(*this, b.Index()); !a.Done(); a.Next()) {
        column.AddProduct(a.Index(), a.Value(), b.Value());
      }
    }
    column.MoveTo(product, col);
  }
  product.FinishOuterIndex();
  out = std::move(product);
}

void SparseMatrixF::MulDiagonal(SparseMatrixF& out, const SparseMatrixF& rhs) const {
  Mul(out, rhs);
}

void SparseMatrixF::OuterDots(FloatMatrix& out, const FloatMatrix& in) const {
  out.Resize(outerSize, in.Cols());
  for (u32 col = 0; col < in.Cols(); ++col) {
    ForEachVertex(outerSize, [&](u32 k) { out(k, col) = OuterDot(k, in.Column(col)); });
  }
}

void SparseMatrixF::OuterDotsAdd(FloatMatrix& out, const FloatMatrix& in) const {
  OuterDots(out, in);
}

void SparseMatrixF::MulAdd(FloatMatrix& out, const FloatMatrix& in) const {
  out = FloatMatrix::Create(innerSize, in.Cols());
  for (u32 col = 0; col < in.Cols(); ++col) {
    ForEachEntry([&](u32 outer, u32 inner, u32 p) {
      const f32 product = storage.values[p] * in(outer, col);
      out(inner, col) += product;
    });
  }
}

void SparseMatrixF::MulF64(FloatMatrix& out, const f64* in) const {
  MulAdd(out, FloatMatrix::CreateFromF64(in, outerSize, 1));
}

void SparseMatrixF::InnerSums(FloatMatrix& out) const {
  out = FloatMatrix::Create(innerSize, 1);
  ForEachEntry([&](u32, u32 inner, u32 p) { out[inner] += storage.values[p]; });
}

}  // namespace rq
