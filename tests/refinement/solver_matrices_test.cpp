/*
 * Checks the dense matrices, sparse matrices and sparse patterns, with their storage and records,
 * against tables of numbers written row by row. `Dense` and `Sparse` build a matrix from such a
 * table, and the `TableOf` overloads turn a result back into one. Expected values therefore read
 * the same whether a matrix is stored by row or by column. Where the layout itself matters, a test
 * looks at the storage directly.
 */
#include <gmock/gmock.h>

#include <cmath>
#include <vector>

#include "refinement/variants/sparse_pattern.h"
#include "refinement/variants/sparse_records.h"

namespace rq {
namespace {

using testing::ElementsAre;
using testing::FloatEq;
using testing::IsEmpty;
using Table = std::vector<std::vector<f32>>;

FloatMatrix Dense(const Table& rows) {
  // The first row sets the width, so a table needs at least one row and no row shorter than the
  // first.
  FloatMatrix matrix = FloatMatrix::Create(rows.size(), rows[0].size());
  for (u32 r = 0; r < matrix.Rows(); ++r) {
    for (u32 c = 0; c < matrix.Cols(); ++c) matrix(r, c) = rows[r][c];
  }
  return matrix;
}

/// The entries go in backwards, so that they have to be put in order.
SparseMatrixF Sparse(const Table& rows, bool rowMajor = false) {
  std::vector<SparseTriplet> triplets;
  // The test comes before the decrement, so the unsigned counter stops after row 0 instead of
  // running on from a wrapped value.
  for (u32 r = rows.size(); r-- > 0;) {
    for (u32 c = rows[r].size(); c-- > 0;) {
      // Zeros are not stored, so `NonZeros` starts as the number of other values in the table.
      if (rows[r][c] != 0) triplets.push_back(SparseTriplet::Create(r, c, rows[r][c]));
    }
  }
  SparseMatrixF matrix = SparseMatrixF::Create(rows.size(), rows[0].size(), rowMajor);
  matrix.SetFromTriplets(triplets.data(), triplets.data() + triplets.size());
  return matrix;
}

Table TableOf(const FloatMatrix& matrix) {
  Table rows(matrix.Rows());
  for (u32 r = 0; r < matrix.Rows(); ++r) {
    for (u32 c = 0; c < matrix.Cols(); ++c) rows[r].push_back(matrix(r, c));
  }
  return rows;
}

Table TableOf(const SparseMatrixF& matrix) {
  Table rows(matrix.Rows());
  for (u32 r = 0; r < matrix.Rows(); ++r) {
    for (u32 c = 0; c < matrix.Cols(); ++c) rows[r].push_back(matrix.Coeff(r, c));
  }
  return rows;
}

// A pattern has positions but no values to read, so it is multiplied by the identity, which leaves
// a 1 at each stored position.
Table TableOf(const SparsePattern& pattern) {
  FloatMatrix identity = FloatMatrix::Create(pattern.Cols(), pattern.Cols());
  for (u32 k = 0; k < pattern.Cols(); ++k) identity(k, k) = 1;
  FloatMatrix product;
  pattern.Mul(product, identity);
  return TableOf(product);
}

TEST(FloatMatrix, ComputesElementByElement) {
  const f64 values[] = {1, 4, 9, 16};
  // The list is read column by column, so `a` is {{1, 9}, {4, 16}}.
  FloatMatrix a = FloatMatrix::CreateFromF64(values, 2, 2);
  const FloatMatrix b = Dense({{2, 3}, {-1, 4}});
  FloatMatrix out;
  a.Sqrt(out);
  EXPECT_EQ(TableOf(out), (Table{{1, 3}, {2, 4}}));
  a.Sub(out, b);
  EXPECT_EQ(TableOf(out), (Table{{-1, 6}, {5, 12}}));
  EXPECT_EQ(a.Dot(b), 2 + 27 - 4 + 64);

  a.Add(b);
  // Adds -3 times `b`: with the sum before it and the doubling after it, the first element goes 1,
  // 3, -3, -6.
  a.AxpyVec(b, -3);
  a.Scale(2);
  EXPECT_EQ(TableOf(a), (Table{{-6, 6}, {12, 16}}));
  // Updates `a` to {{-10, 0}, {14, 8}} and returns the sum of its squares, without a root.
  EXPECT_EQ(a.AxpyNorm(b, -2), 100 + 0 + 196 + 64);
  // Multiplies the two lists element by element into the first column, 1 * 9 and 4 * 16; the
  // second column keeps its 0 and 8.
  a.MulF64(values, values + 2);
  EXPECT_EQ(TableOf(a), (Table{{9, 0}, {64, 8}}));
}

TEST(FloatMatrix, CopiesAndOffsetsRowsAndColumns) {
  const FloatMatrix source = Dense({{1, 2, 3}, {4, 5, 6}});
  FloatMatrix matrix;
  matrix.CopyFrom(source);
  matrix.CopyRow(0, source, 1);
  matrix.AddColumnOffsets({{10, 20, 30}});
  EXPECT_EQ(TableOf(matrix), (Table{{14, 25, 36}, {14, 25, 36}}));
  // The offsets are added to `source`, not to what `matrix` held: 1 + 10 = 11.
  matrix.AddRowOffsets(source, {{10, 20}});
  EXPECT_EQ(TableOf(matrix), (Table{{11, 12, 13}, {24, 25, 26}}));
  matrix.Destroy();
  EXPECT_EQ(matrix.Elements().size(), 0u);
}

// Stored by column, this has empty outer vectors at 1 and 3 and a full one at 2; stored by row,
// none is empty.
const Table kLeft = {{1, 0, 2, 0}, {0, 0, 3, 0}, {4, 0, 5, 0}};

TEST(SparseMatrix, AddsSubtractsAndTransposesInEitherOrder) {
  for (const bool rowMajor : {false, true}) {
    SparseMatrixF a = Sparse(kLeft, rowMajor);
    const SparseMatrixF b = Sparse({{0, 0, 2, 0}, {7, 0, 0, 1}, {1, 0, 0, 0}}, rowMajor);
    SparseMatrixF out;
    a.Sub(out, b);
    EXPECT_EQ(TableOf(out), (Table{{1, 0, 0, 0}, {-7, 0, 3, -1}, {3, 0, 5, 0}}));
    // The five positions of `a` and the two that only `b` has make seven, although 2 - 2 leaves a
    // 0 at (0, 2).
    EXPECT_EQ(out.NonZeros(), 7u) << "a difference of 0 stays stored";
    a.Transpose(out);
    EXPECT_EQ(TableOf(out), (Table{{1, 0, 4}, {0, 0, 0}, {2, 3, 5}, {0, 0, 0}}));
    a.AddAlt(b);
    // Raising takes the larger value: the 1 here becomes 2, while the 7 below stays.
    a.RaiseCoeff(0, 0, 2);
    a.RaiseCoeff(1, 0, 2);
    EXPECT_EQ(TableOf(a), (Table{{2, 0, 4, 0}, {7, 0, 3, 1}, {5, 0, 5, 0}}));
  }
}

TEST(SparseMatrix, SetsAndRaisesOnlyStoredValues) {
  for (const bool rowMajor : {false, true}) {
    SparseMatrixF a = Sparse(kLeft, rowMajor);
    a.SetCoeff(2, 0, -1);
    a.RaiseCoeff(1, 2, 6);
    a.RaiseCoeff(0, 2, 1);
    const Table expected = {{1, 0, 2, 0}, {0, 0, 6, 0}, {-1, 0, 5, 0}};
    ASSERT_EQ(TableOf(a), expected);
    // Before an outer vector's first entry, between two, past the last and past all storage.
    for (const auto& [row, col] : {std::pair{0, 1}, {1, 0}, {1, 1}, {2, 3}, {0, 3}, {1, 3}}) {
      // Neither call may add an entry, so a position that is not stored has to be ignored.
      a.SetCoeff(row, col, 9);
      a.RaiseCoeff(row, col, 9);
    }
    EXPECT_EQ(TableOf(a), expected);
    EXPECT_EQ(a.NonZeros(), 5u);
  }
}

TEST(SparseMatrix, Multiplies) {
  const SparseMatrixF a = Sparse(kLeft);
  const Table right = {{1, 0}, {9, 0}, {2, -1}, {0, 9}};
  const Table product = {{5, -2}, {6, -3}, {14, -5}};
  SparseMatrixF sparse;
  a.Mul(sparse, Sparse(right));
  // Column 0 of the product takes rows 0 and 2 from column 0 of `a`, then meets row 1 first in
  // column 2. The 9s in `right` fall on empty columns of `a` and add nothing.
  EXPECT_THAT(sparse.storage.indices, ElementsAre(0, 2, 1, 0, 1, 2)) << "as first touched";
  sparse.CollapseDuplicates();
  EXPECT_EQ(TableOf(sparse), product);

  FloatMatrix dense;
  a.MulAdd(dense, Dense(right));
  EXPECT_EQ(TableOf(dense), product);
  // `dense` still holds the product from before, yet the result is not doubled: the old contents
  // are replaced, whatever "Add" suggests. With `a` stored by row, each outer vector is a row to
  // be multiplied with a column of `right`.
  Sparse(kLeft, true).OuterDotsAdd(dense, Dense(right));
  EXPECT_EQ(TableOf(dense), product);
  const f64 column[] = {1, 9, 2, 0};
  a.MulF64(dense, column);
  EXPECT_EQ(TableOf(dense), (Table{{5}, {6}, {14}}));
  // Sums over each inner index, here a row: 1 + 2, 3 and 4 + 5.
  a.InnerSums(dense);
  EXPECT_EQ(TableOf(dense), (Table{{3}, {3}, {9}}));

  // (1 + 2^-12)^2 rounds to 1 + 2^-11 before -1 is added to it; fused, 2^-24 would remain.
  const f32 near = 1 + std::ldexp(1.0f, -12);
  // 2^-24 is half the step between f32 values just above 1, and the tie goes to the even
  // neighbour, so it is lost once the product is rounded by itself.
  Sparse({{-1, near}}).MulAdd(dense, Dense({{1}, {near}}));
  EXPECT_EQ(TableOf(dense), (Table{{std::ldexp(1.0f, -11)}}));
}

TEST(SparseMatrix, InsertsAmongItsEntriesAndSumsDuplicates) {
  SparseMatrixF matrix = SparseMatrixF::CreateCopy(Sparse(kLeft));
  IndexVector room;
  room.Resize(4);
  room.Fill(2);
  // Makes room for two more entries in each column, so that the inserts below can go behind a
  // column's last entry without touching the next column.
  matrix.ReservePerOuter(room);
  matrix.InsertBack(1, 0, 6);
  // Outer 2 and inner 0 mean row 0 of column 2, which already holds 2; the duplicate stays until
  // collapsing gives 2 + 10 = 12.
  matrix.InsertBackByOuterInner(2, 0, 10);
  room.SetZero();
  matrix.ReservePerOuter({{0, 0, 0, 1}});
  // This form takes the inner index first: row 2 of column 3, which was empty.
  matrix.InsertBackByInnerOuter(2, 3, 8);
  matrix.ReservePerOuter(room);
  matrix.CollapseDuplicates();
  EXPECT_EQ(TableOf(matrix), (Table{{1, 0, 12, 0}, {6, 0, 3, 0}, {4, 0, 5, 8}}));
  EXPECT_EQ(matrix.NonZeros(), 7u);
  room.Destroy();
  EXPECT_THAT(room.data, IsEmpty());
}

TEST(SparseMatrix, IsRefilledSwappedAndEmptied) {
  const u32 inner[] = {2, 0, 1, 1};
  const u32 outer[] = {0, 2, 2};
  SparseMatrixF a = Sparse(kLeft);
  // Entry k of the list is the row of the single 1 in column k.
  a.SetOnePerOuter(inner);
  EXPECT_EQ(TableOf(a), (Table{{0, 1, 0, 0}, {0, 0, 1, 1}, {1, 0, 0, 0}}));
  // Here the lists are read in pairs, as (2, 0), (0, 2) and (1, 2), and columns 1 and 3 stay
  // empty.
  a.SetFromOuterList(inner, outer, 3);
  EXPECT_EQ(TableOf(a), (Table{{0, 0, 1, 0}, {0, 0, 1, 0}, {1, 0, 0, 0}}));

  SparseMatrixF b;
  b.Assign(Sparse({{1, 2}}, true));
  // The contents change places but the storage orders do not: the row {1, 2} of `b` is read by `a`
  // as a column.
  a.Swap(b);
  EXPECT_EQ(TableOf(a), (Table{{1}, {2}})) << "each keeps its order";
  // Only the index is emptied; the two stored entries keep their memory.
  a.ClearIndex();
  EXPECT_EQ(a.NonZeros(), 0u);
  EXPECT_EQ(a.storage.Size(), 2u);
  b.Destroy();
  EXPECT_THAT(b.outerIndex, ElementsAre(0));
}

TEST(SparseStorage, KeepsIndicesAndValuesInStep) {
  SparseStorage storage;
  storage.Assign(Sparse(kLeft).storage);
  // Cuts the five entries to the first two. `Grow` then adds one whose contents are left open,
  // hence the wildcards, and `Append` puts 7 behind it.
  storage.Reallocate(2);
  storage.Grow(1);
  storage.Append(7, 0.5f);
  SparseStorage other;
  other.Swap(storage);
  EXPECT_THAT(other.indices, ElementsAre(0, 2, testing::_, 7));
  EXPECT_THAT(other.values, ElementsAre(1, 4, testing::_, FloatEq(0.5f)));
  other.Release();
  EXPECT_EQ(other.Size() + storage.Size(), 0u);
}

TEST(SparseRecords, StartAfreshAfterInitOrRelease) {
  const SparseMatrixF matrix = Sparse(kLeft);
  // Column 2 begins with the value 2 in row 0, and the triplet takes its column from the
  // iterator's outer index.
  SparseIterator entry = SparseIterator::Begin(matrix, 2);
  SparseTriplet triplet = SparseTriplet::Create(entry.Index(), entry.outer, entry.Value());
  IndexStorage indices;
  indices.Assign({{4, 5}});
  EXPECT_EQ(std::tuple(triplet.col, triplet.value, indices.Size()), std::tuple(2u, 2.0, 2u));
  entry.Init();
  triplet.Init();
  indices.Release();
  EXPECT_EQ(std::tuple(entry.Done(), triplet.value, indices.Size()), std::tuple(true, 0.0, 0u));
}

TEST(SparsePattern, UnitesCountsAndScales) {
  SparsePattern a = SparsePattern::Create(3, 3, false);
  a.SetOnePerOuterFrom({{1, 1, 2}});
  SparsePattern b;
  // Only the number of rows of the argument counts: 3 x 1 gives a 3 x 3 identity.
  b.SetIdentity(FloatMatrix::Create(3, 1));
  // A union: position (1, 1) is in both patterns and still counts once.
  a.Add(b);
  EXPECT_EQ(TableOf(a), (Table{{1, 0, 0}, {1, 1, 0}, {0, 0, 1}}));

  FloatMatrix out;
  a.InnerCounts(out);
  EXPECT_EQ(TableOf(out), (Table{{1}, {2}, {1}}));
  out = Dense({{1, 1}, {0, 0}, {5, -5}});
  // Adds each row's count to every column of what is there: row 2 has one entry, so 5 and -5
  // become 6 and -4.
  a.InnerCountsMulti(out);
  EXPECT_EQ(TableOf(out), (Table{{2, 2}, {2, 2}, {6, -4}}));
  const f64 column[] = {2, 3, 4};
  a.MulF64(out, column);
  EXPECT_EQ(TableOf(out), (Table{{2}, {5}, {4}}));
  SparseMatrixF scaled;
  a.ScaleColumnsAlt(scaled, Sparse({{2, 0, 0}, {0, 3, 0}, {0, 0, 4}}));
  EXPECT_EQ(TableOf(scaled), (Table{{2, 0, 0}, {2, 3, 0}, {0, 0, 4}}));
}

TEST(SparsePattern, IsBuiltFromListsThatSkipColumns) {
  const Table expected = {{0, 0, 1, 0}, {1, 0, 1, 0}};
  const u32 inner[] = {1, 0, 1};
  const u32 outer[] = {0, 2, 2};
  SparsePattern a = SparsePattern::Create(2, 4, false);
  a.SetFromOuterList(inner, outer, 3);
  SparsePattern b;
  b.Assign(a);
  EXPECT_EQ(TableOf(b), expected);
  // The outer list only counts; the inner one is stored as it stands.
  const u32 shuffled[] = {2, 0, 2};
  // The shuffled list still counts one entry for column 0 and two for column 2, which then take 1
  // and 0, 1 from `inner` in turn.
  b.SetFromOuterList(inner, shuffled, 3);
  EXPECT_EQ(TableOf(b), expected);
  // The values, 5 each, are dropped; only the positions enter the pattern.
  a.SetFromTriplets({{1, 0, 5}, {0, 2, 5}, {1, 2, 5}});
  EXPECT_EQ(TableOf(a), expected);
  a.Destroy();
  EXPECT_EQ(a.NonZeros() + a.Rows(), 0u);
}

}  // namespace
}  // namespace rq
