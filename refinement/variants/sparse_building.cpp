// The ways to fill, copy and empty a `SparseMatrixF` that no frame needs.

#include <algorithm>
#include <span>
#include <utility>

#include "refinement/solver/sparse_matrix.h"
#include "refinement/variants/sparse_records.h"

namespace rq {

SparseMatrixF SparseMatrixF::CreateCopy(const SparseMatrixF& src) { return src; }

void SparseMatrixF::Init() { *this = {}; }

void SparseMatrixF::Destroy() { Init(); }

void SparseMatrixF::Assign(const SparseMatrixF& src) { *this = src; }

void SparseMatrixF::Swap(SparseMatrixF& other) noexcept {
  std::swap(*this, other);
  std::swap(rowMajor, other.rowMajor);
}

void SparseMatrixF::SetCoeff(u32 row, u32 col, f32 value) {
  if (const std::optional p = StoredPosition(row, col)) storage.values[*p] = value;
}

void SparseMatrixF::RaiseCoeff(u32 row, u32 col, f32 value) {
  SetCoeff(row, col, std::max(Coeff(row, col), value));
}

void SparseMatrixF::SetZero() { Resize(Rows(), Cols()); }

void SparseMatrixF::ClearIndex() {
  std::fill(outerIndex.begin(), outerIndex.end(), 0);
  innerNonZeros_.clear();
}

void SparseMatrixF::FillDiagonal(const FloatMatrix& diagonal) {
  SetZero();
  for (u32 k = 0; k < outerSize; ++k) PushBack(k, k, diagonal[k]);
}

void SparseMatrixF::MakeDiagonal(const FloatMatrix& diagonal) {
  const u32 size = diagonal.Rows() * diagonal.Cols();
  Resize(size, size);
  FillDiagonal(diagonal);
}

void SparseMatrixF::SetFromOuterList(const u32* inner, const u32* outer, u32 count) {
  SetZero();
  for (u32 i = 0; i < count; ++i) PushBack(outer[i], inner[i], 1.0f);
  FinishOuterIndex();
}

void SparseMatrixF::SetOnePerOuter(const u32* inner) {
  SetZero();
  for (u32 k = 0; k < outerSize; ++k) PushBack(k, inner[k], 1.0f);
}

void SparseMatrixF::SetFromTriplets(const SparseTriplet* first, const SparseTriplet* last) {
  const std::span triplets(first, last);
  IndexVector room = IndexVector::Create(outerSize);
  for (const SparseTriplet& t : triplets) ++room.data[Outer(t.row, t.col)];
  SetZero();
  ReservePerOuter(room);
  for (const SparseTriplet& t : triplets) InsertBack(t.row, t.col, static_cast<f32>(t.value));
  CollapseDuplicates();
}

void SparseMatrixF::ReservePerOuter(const IndexVector& room) {
  SparseMatrixF roomy = Create(Rows(), Cols(), rowMajor);
  for (u32 k = 0; k < outerSize; ++k) {
    roomy.outerIndex[k + 1] = UsedEnd(k) - outerIndex[k] + room.data[k];
  }
  roomy.LayOutFromLengths();
  roomy.innerNonZeros_.resize(outerSize);
  for (u32 k = 0; k < outerSize; ++k) {
    for (u32 p = outerIndex[k]; p < UsedEnd(k); ++p) {
      roomy.InsertBackByOuterInner(k, storage.indices[p], storage.values[p]);
    }
  }
  *this = std::move(roomy);
}

void SparseMatrixF::InsertBack(u32 row, u32 col, f32 value) {
  InsertBackByOuterInner(Outer(row, col), Inner(row, col), value);
}

void SparseMatrixF::InsertBackByOuterInner(u32 outer, u32 inner, f32 value) {
  const u32 position = outerIndex[outer] + innerNonZeros_[outer]++;
  storage.indices[position] = inner;
  storage.values[position] = value;
}

void SparseMatrixF::InsertBackByInnerOuter(u32 inner, u32 outer, f32 value) {
  InsertBackByOuterInner(outer, inner, value);
}

}  // namespace rq
