/*
 * Finds, scales and tidies the entries of a compressed matrix. Lookups use a binary search within
 * one outer vector, which relies on ascending inner indices and no spare room. A matrix with spare
 * room counts its used positions in `innerNonZeros_`, and `CollapseDuplicates` brings it back to
 * the searchable form.
 */
#include "refinement/solver/sparse_matrix.h"

#include <algorithm>
#include <utility>

#include "base/parallel.h"

namespace rq {

SparseMatrixF SparseMatrixF::Create(u32 rows, u32 cols, bool rowMajor) {
  SparseMatrixF empty;
  empty.rowMajor = rowMajor;
  empty.Resize(rows, cols);
  return empty;
}

void SparseMatrixF::Resize(u32 rows, u32 cols) {
  CompressedSparse::Resize(rows, cols);
  innerNonZeros_.clear();
}

u32 SparseMatrixF::UsedEnd(u32 outer) const {
  return innerNonZeros_.empty() ? outerIndex[outer + 1] : outerIndex[outer] + innerNonZeros_[outer];
}

u32 SparseMatrixF::Position(u32 row, u32 col) const {
  const u32 outer = Outer(row, col);
  return storage.LowerBound(outerIndex[outer], outerIndex[outer + 1], Inner(row, col));
}

std::optional<u32> SparseMatrixF::StoredPosition(u32 row, u32 col) const {
  const u32 p = Position(row, col);
  // When all indices are smaller, `p` is the vector's end, which may belong to the next vector or
  // lie past the storage, so the bound is tested first.
  const bool stored = p < outerIndex[Outer(row, col) + 1] && storage.indices[p] == Inner(row, col);
  return stored ? std::optional(p) : std::nullopt;
}

f32 SparseMatrixF::Coeff(u32 row, u32 col) const {
  const std::optional p = StoredPosition(row, col);
  return p ? storage.values[*p] : 0.0f;
}

void SparseMatrixF::ScaleInt(i32 scale) {
  constexpr int kGrain = 1 << 14;
  ParallelChunks(0, static_cast<int>(storage.Size()), kGrain, [&](int first, int last) {
    for (int p = first; p < last; ++p) storage.values[p] *= static_cast<f32>(scale);
  });
}

void SparseMatrixF::CollapseDuplicates() {
  SparseMatrixF collapsed = Create(Rows(), Cols(), rowMajor);
  collapsed.Reserve(storage.Size());
  std::vector<std::pair<u32, u32>> entries;  // inner index and position
  for (u32 k = 0; k < outerSize; ++k) {
    entries.clear();
    for (u32 p = outerIndex[k]; p < UsedEnd(k); ++p) entries.emplace_back(storage.indices[p], p);
    // Equal inner indices end up side by side in order of position, so their values are added in
    // storage order: (3, 1.5), (1, 2), (3, 0.5) become (1, 2), (3, 2).
    std::sort(entries.begin(), entries.end());
    for (size_t i = 0; i < entries.size(); ++i) {
      const auto [inner, p] = entries[i];
      if (i > 0 && inner == entries[i - 1].first) {
        collapsed.storage.values.back() += storage.values[p];
      } else {
        collapsed.PushBack(k, inner, storage.values[p]);
      }
    }
  }
  collapsed.FinishOuterIndex();
  *this = std::move(collapsed);
}

}  // namespace rq
