// The solver's sparse matrix.
#pragma once

#include <cmath>
#include <optional>
#include <vector>

#include "refinement/solver/float_matrix.h"
#include "refinement/solver/sparse_storage.h"

namespace rq {

struct SparseTriplet;

/// A compressed sparse f32 matrix. Two operands have the same shape and order, and an `out` is
/// given its shape. The "dot" of an outer vector is the sum of value * in[inner index] over its
/// entries: together the dots are M in for a matrix of rows, and its transpose times in otherwise.
struct SparseMatrixF : CompressedSparse<SparseStorage> {
  /// A matrix without entries.
  static SparseMatrixF Create(u32 rows, u32 cols, bool rowMajor);

  /// Takes a new shape in the same order, compressed and without entries.
  void Resize(u32 rows, u32 cols);
  /// The value at (row, col); 0 where none is stored.
  f32 Coeff(u32 row, u32 col) const;
  /// The value at (row, col), which must be stored.
  f32& Stored(u32 row, u32 col) { return storage.values[Position(row, col)]; }
  void ScaleInt(i32 scale);
  /// Sums the entries that share a position, and leaves the matrix compressed and in order.
  void CollapseDuplicates();
  /// The dot of one outer vector, fused and in storage order.
  f32 OuterDot(u32 outer, ConstFloats in) const {
    return OuterDot(outer, outerIndex[outer + 1] - outerIndex[outer], in);
  }
  /// The same, for an outer vector of `length` entries: a constant length unrolls the loop.
  f32 OuterDot(u32 outer, u32 length, ConstFloats in) const {
    f32 dot = 0;
    const u32 first = outerIndex[outer];
    for (u32 p = first; p < first + length; ++p) {
      dot = std::fma(storage.values[p], in[storage.indices[p]], dot);
    }
    return dot;
  }

  // No frame needs the rest. These are defined in variants/sparse_building.cpp:

  static SparseMatrixF CreateCopy(const SparseMatrixF& src);
  /// Both leave a 0 x 0 matrix of columns.
  void Init();
  void Destroy();
  void Assign(const SparseMatrixF& src);
  /// Exchanges everything but the order.
  void Swap(SparseMatrixF& other) noexcept;
  /// Overwrites the value at (row, col). Where none is stored, nothing changes.
  void SetCoeff(u32 row, u32 col, f32 value);
  /// Raises the value at (row, col) to at least `value`. Where none is stored, nothing changes.
  void RaiseCoeff(u32 row, u32 col, f32 value);
  /// Removes the entries and keeps the shape.
  void SetZero();
  /// Empties the outer vectors and leaves the storage alone.
  void ClearIndex();
  /// Keeps the shape; the only entries are (k, k) = diagonal[k], one per outer vector.
  void FillDiagonal(const FloatMatrix& diagonal);
  /// Becomes the square matrix with all elements of `diagonal` on its diagonal, zeros included.
  void MakeDiagonal(const FloatMatrix& diagonal);
  /// Keeps the shape; the only entries are `count` ones at (outer[i], inner[i]), in storage order.
  void SetFromOuterList(const u32* inner, const u32* outer, u32 count);
  /// Keeps the shape; outer vector k holds a single one, at inner[k].
  void SetOnePerOuter(const u32* inner);
  /// Keeps the shape; the only entries are the triplets, in any order. Duplicates are summed.
  void SetFromTriplets(const SparseTriplet* first, const SparseTriplet* last);
  /// Leaves the compressed form: each outer vector k gets room for room[k] more entries, which
  /// the three insertions append. `CollapseDuplicates` must follow before any other operation.
  void ReservePerOuter(const IndexVector& room);
  void InsertBack(u32 row, u32 col, f32 value);
  void InsertBackByOuterInner(u32 outer, u32 inner, f32 value);
  void InsertBackByInnerOuter(u32 inner, u32 outer, f32 value);

  // And these in variants/sparse_algebra.cpp:

  /// Both: this += other, over the union of their positions.
  void Add(const SparseMatrixF& other);
  void AddAlt(const SparseMatrixF& other);
  /// out = this - other, over the union of their positions. `DiagonalMinus` is for a diagonal this.
  void Sub(SparseMatrixF& out, const SparseMatrixF& other) const;
  void DiagonalMinus(SparseMatrixF& out, const SparseMatrixF& other) const;
  /// out = the same entries with outer and inner index exchanged.
  void Transpose(SparseMatrixF& out) const;
  /// out = this x rhs for matrices of columns; each column of out lists its entries in the order
  /// in which they were first touched. `MulDiagonal` is for a diagonal this.
  void Mul(SparseMatrixF& out, const SparseMatrixF& rhs) const;
  void MulDiagonal(SparseMatrixF& out, const SparseMatrixF& rhs) const;
  /// Both: out(k, c) = the dot of outer vector k with column c of `in`.
  void OuterDots(FloatMatrix& out, const FloatMatrix& in) const;
  void OuterDotsAdd(FloatMatrix& out, const FloatMatrix& in) const;
  /// out(inner, c) = the sum of value * in(outer, c) over the entries, added up in storage order
  /// with each product rounded first.
  void MulAdd(FloatMatrix& out, const FloatMatrix& in) const;
  void MulF64(FloatMatrix& out, const f64* in) const;
  /// out[inner] = the sum of the values with that inner index.
  void InnerSums(FloatMatrix& out) const;

 private:
  /// Where (row, col) is stored, or would be.
  u32 Position(u32 row, u32 col) const;
  /// Where (row, col) is stored, if it is.
  std::optional<u32> StoredPosition(u32 row, u32 col) const;
  /// One past the last used position of an outer vector, in either form.
  u32 UsedEnd(u32 outer) const;

  std::vector<u32> innerNonZeros_;  ///< used positions per outer vector; empty when compressed
};

}  // namespace rq
