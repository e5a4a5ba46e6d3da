// A sparse matrix without values: every stored entry stands for 1.
#pragma once

#include <vector>

#include "refinement/solver/float_matrix.h"
#include "refinement/solver/sparse_matrix.h"
#include "refinement/solver/sparse_storage.h"
#include "refinement/variants/sparse_records.h"

namespace rq {

/// An `out` is given its shape.
struct SparsePattern : private CompressedSparse<IndexStorage> {
  using CompressedSparse::Cols;
  using CompressedSparse::FinishOuterIndex;
  using CompressedSparse::NonZeros;
  using CompressedSparse::PushBack;
  using CompressedSparse::Reserve;
  using CompressedSparse::Resize;
  using CompressedSparse::Rows;

  /// A pattern without entries.
  static SparsePattern Create(u32 rows, u32 cols, bool rowMajor);
  /// Both leave a 0 x 0 pattern of columns.
  void Init();
  void Destroy();
  void Assign(const SparsePattern& src);

  /// Both keep the shape; outer vector k holds the single entry inner[k].
  void SetOnePerOuter(const u32* inner);
  void SetOnePerOuterFrom(const IndexVector& inner);
  /// Keeps the shape; outer vector k gets as many entries as `outer` names it, and `inner` becomes
  /// the stored indices as it stands. So the lists must come grouped by ascending outer vector.
  void SetFromOuterList(const u32* inner, const u32* outer, u32 count);
  /// The same with each triplet's `col` as the outer and its `row` as the inner index.
  void SetFromTriplets(const std::vector<SparseTriplet>& triplets);
  /// Becomes the identity with a row for each element of `diagonal`.
  void SetIdentity(const FloatMatrix& diagonal);
  /// Becomes the union with a pattern of the same shape and order.
  void Add(const SparsePattern& other);

  /// out(inner, c) = the sum of in(outer, c) over the entries: P in for a pattern of columns.
  void Mul(FloatMatrix& out, const FloatMatrix& in) const;
  void MulF64(FloatMatrix& out, const f64* in) const;
  /// out[inner] = the number of entries with that inner index.
  void InnerCounts(FloatMatrix& out) const;
  /// Adds the same counts to each column of `out`, which has a row for each inner index.
  void InnerCountsMulti(FloatMatrix& out) const;
  /// Both: out = the pattern with the k-th stored value of `diagonal` throughout outer vector k.
  void ScaleColumns(SparseMatrixF& out, const SparseMatrixF& diagonal) const;
  void ScaleColumnsAlt(SparseMatrixF& out, const SparseMatrixF& diagonal) const;
};

}  // namespace rq
