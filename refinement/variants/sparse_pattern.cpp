#include "refinement/variants/sparse_pattern.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace rq {

SparsePattern SparsePattern::Create(u32 rows, u32 cols, bool rowMajor) {
  SparsePattern empty;
  empty.rowMajor = rowMajor;
  empty.Resize(rows, cols);
  return empty;
}

void SparsePattern::Init() { *this = {}; }

void SparsePattern::Destroy() { Init(); }

void SparsePattern::Assign(const SparsePattern& src) { *this = src; }

void SparsePattern::SetOnePerOuter(const u32* inner) {
  Resize(Rows(), Cols());
  for (u32 k = 0; k < outerSize; ++k) PushBack(k, inner[k]);
}

void SparsePattern::SetOnePerOuterFrom(const IndexVector& inner) {
  SetOnePerOuter(inner.data.data());
}

void SparsePattern::SetFromOuterList(const u32* inner, const u32* outer, u32 count) {
  Resize(Rows(), Cols());
  for (u32 i = 0; i < count; ++i) ++outerIndex[outer[i] + 1];
  LayOutFromLengths();
  std::copy_n(inner, count, storage.indices.begin());
}

void SparsePattern::SetFromTriplets(const std::vector<SparseTriplet>& triplets) {
  Resize(Rows(), Cols());
  for (const SparseTriplet& triplet : triplets) ++outerIndex[triplet.col + 1];
  LayOutFromLengths();
  std::transform(triplets.begin(), triplets.end(), storage.indices.begin(),
                 [](const SparseTriplet& triplet) { return triplet.row; });
}

void SparsePattern::SetIdentity(const FloatMatrix& diagonal) {
  const u32 size = diagonal.Rows() * diagonal.Cols();
  Resize(size, size);
  for (u32 k = 0; k < size; ++k) PushBack(k, k);
}

void SparsePattern::Add(const SparsePattern& other) {
  const auto start = [](const SparsePattern& pattern, u32 outer) {
    return pattern.storage.indices.begin() + pattern.outerIndex[outer];
  };
  SparsePattern both = Create(Rows(), Cols(), rowMajor);
  for (u32 k = 0; k < outerSize; ++k) {
    std::set_union(start(*this, k), start(*this, k + 1), start(other, k), start(other, k + 1),
                   std::back_inserter(both.storage.indices));
    both.outerIndex[k + 1] = both.storage.Size();
  }
  *this = std::move(both);
}

void SparsePattern::Mul(FloatMatrix& out, const FloatMatrix& in) const {
  out = FloatMatrix::Create(innerSize, in.Cols());
  for (u32 col = 0; col < in.Cols(); ++col) {
    ForEachEntry([&](u32 outer, u32 inner, u32) { out(inner, col) += in(outer, col); });
  }
}

void SparsePattern::MulF64(FloatMatrix& out, const f64* in) const {
  Mul(out, FloatMatrix::CreateFromF64(in, outerSize, 1));
}

void SparsePattern::InnerCounts(FloatMatrix& out) const {
  out = FloatMatrix::Create(innerSize, 1);
  InnerCountsMulti(out);
}

void SparsePattern::InnerCountsMulti(FloatMatrix& out) const {
  for (u32 col = 0; col < out.Cols(); ++col) {
    ForEachEntry([&](u32, u32 inner, u32) { out(inner, col) += 1.0f; });
  }
}

void SparsePattern::ScaleColumns(SparseMatrixF& out, const SparseMatrixF& diagonal) const {
  SparseMatrixF scaled = SparseMatrixF::Create(Rows(), Cols(), rowMajor);
  ForEachEntry([&](u32 outer, u32 inner, u32) {
    scaled.PushBack(outer, inner, diagonal.storage.values[outer]);
  });
  scaled.FinishOuterIndex();
  out = std::move(scaled);
}

void SparsePattern::ScaleColumnsAlt(SparseMatrixF& out, const SparseMatrixF& diagonal) const {
  ScaleColumns(out, diagonal);
}

}  // namespace rq
