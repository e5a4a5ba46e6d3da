// Small records with which sparse matrices are built and walked.
#pragma once

#include <algorithm>
#include <vector>

#include "refinement/solver/sparse_matrix.h"

namespace rq {

struct IndexVector {
  std::vector<u32> data;

  static IndexVector Create(u32 size) { return {std::vector<u32>(size)}; }
  void Init() { *this = {}; }
  void Destroy() { Init(); }
  /// The contents are lost.
  void Resize(u32 size) { *this = Create(size); }
  void Fill(u32 value) { std::fill(data.begin(), data.end(), value); }
  void SetZero() { Fill(0); }
};

/// One entry of a matrix.
struct SparseTriplet {
  u32 row = 0;
  u32 col = 0;
  f64 value = 0;

  static SparseTriplet Create(u32 row, u32 col, f64 value) { return {row, col, value}; }
  void Init() { *this = {}; }
};

/// The entries of one outer vector that are still to be visited: positions `start` up to `end`.
struct SparseIterator {
  const f32* values = nullptr;
  const u32* indices = nullptr;
  u32 outer = 0;
  u32 start = 0;
  u32 end = 0;

  static SparseIterator Begin(const SparseMatrixF& matrix, u32 outer) {
    return {matrix.storage.values.data(), matrix.storage.indices.data(), outer,
            matrix.outerIndex[outer], matrix.outerIndex[outer + 1]};
  }
  void Init() { *this = {}; }

  bool Done() const { return start == end; }
  u32 Index() const { return indices[start]; }
  f32 Value() const { return values[start]; }
  void Next() { ++start; }
};

}  // namespace rq
