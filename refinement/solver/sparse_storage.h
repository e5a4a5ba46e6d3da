// Compressed sparse storage: what a sparse matrix and a pattern without values have in common.
#pragma once

#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

#include "base/types.h"
#include "refinement/solver/uncleared_vector.h"

namespace rq {

/// The inner index of each stored entry.
struct IndexStorage {
  UnclearedVector<u32> indices;

  u32 Size() const { return static_cast<u32>(indices.size()); }
  void Init() { *this = {}; }
  void Release() { Init(); }
  void Assign(const IndexStorage& src) { *this = src; }
  /// Makes room for `extra` entries beyond those stored.
  void Reserve(u32 extra) { indices.reserve(indices.size() + extra); }
  /// New entries are uninitialised.
  void Resize(u32 size) { indices.resize(size); }
  /// Moves to new room for `capacity` entries and keeps as many as fit.
  void Reallocate(u32 capacity) { MoveToRoom(indices, capacity); }
  void Append(u32 index) { indices.push_back(index); }

 protected:
  template <typename T>
  static void MoveToRoom(UnclearedVector<T>& entries, size_t capacity) {
    UnclearedVector<T> room;
    room.reserve(capacity);
    room.assign(entries.begin(), entries.begin() + std::min(entries.size(), capacity));
    entries.swap(room);
  }
};

/// The inner index and the value of each stored entry.
struct SparseStorage : private IndexStorage {
  using IndexStorage::indices;
  using IndexStorage::Size;
  UnclearedVector<f32> values;

  void Init() { *this = {}; }
  void Release() { Init(); }
  void Assign(const SparseStorage& src) { *this = src; }
  void Swap(SparseStorage& other) noexcept { std::swap(*this, other); }
  void Reserve(u32 extra) {
    IndexStorage::Reserve(extra);
    values.reserve(values.size() + extra);
  }
  void Resize(u32 size) {
    IndexStorage::Resize(size);
    values.resize(size);
  }
  void Grow(u32 extra) { Resize(Size() + extra); }
  void Reallocate(u32 capacity) {
    IndexStorage::Reallocate(capacity);
    MoveToRoom(values, capacity);
  }
  void Append(u32 index, f32 value) {
    IndexStorage::Append(index);
    values.push_back(value);
  }
  /// The first position in [low, high) whose index is at least `key`; `high` when there is none.
  u32 LowerBound(u32 low, u32 high, u32 key) const {
    // In a short run, counting the smaller indices costs no mispredicted branch.
    constexpr u32 kShortRun = 16;
    if (high - low <= kShortRun) {
      u32 position = low;
      for (u32 p = low; p < high; ++p) position += u32{indices[p] < key};
      return position;
    }
    const auto begin = indices.begin();
    return static_cast<u32>(std::lower_bound(begin + low, begin + high, key) - begin);
  }
};

/// A matrix kept as outer vectors: its columns, or its rows when `rowMajor`. The entries of outer
/// vector k lie at the positions from outerIndex[k] up to outerIndex[k + 1] of the storage, in
/// ascending order of their inner index, each index once.
template <typename Storage>
struct CompressedSparse {
  u32 outerSize = 0;
  u32 innerSize = 0;
  UnclearedVector<u32> outerIndex = {0};
  Storage storage;
  bool rowMajor = false;

  u32 Rows() const { return rowMajor ? outerSize : innerSize; }
  u32 Cols() const { return rowMajor ? innerSize : outerSize; }
  u32 Outer(u32 row, u32 col) const { return rowMajor ? row : col; }
  u32 Inner(u32 row, u32 col) const { return rowMajor ? col : row; }
  u32 NonZeros() const { return outerIndex.back() - outerIndex.front(); }
  void Reserve(u32 extra) { storage.Reserve(extra); }

  /// Takes a new shape in the same order, without entries.
  void Resize(u32 rows, u32 cols) {
    outerIndex.assign(size_t{Outer(rows, cols)} + 1, 0);
    outerSize = Outer(rows, cols);
    innerSize = Inner(rows, cols);
    storage.Resize(0);
  }

  /// Appends an entry, with its value if the storage holds values. Entries come in the order in
  /// which they are stored, and `FinishOuterIndex` follows the last.
  template <typename... Value>
  void PushBack(u32 outer, u32 inner, Value... value) {
    storage.Append(inner, value...);
    outerIndex[outer + 1] = storage.Size();
  }

  /// Closes the outer vectors that `PushBack` gave no entry.
  void FinishOuterIndex() {
    for (u32 k = 0; k < outerSize; ++k)
      outerIndex[k + 1] = std::max(outerIndex[k + 1], outerIndex[k]);
  }

  /// With the length of each outer vector k in outerIndex[k + 1]: turns the lengths into positions
  /// and sizes the storage to match.
  void LayOutFromLengths() {
    std::partial_sum(outerIndex.begin(), outerIndex.end(), outerIndex.begin());
    storage.Resize(NonZeros());
  }

  /// Calls `visit(outer, inner, position)` for each entry, in storage order.
  template <typename Visit>
  void ForEachEntry(const Visit& visit) const {
    for (u32 k = 0; k < outerSize; ++k) {
      for (u32 p = outerIndex[k]; p < outerIndex[k + 1]; ++p) visit(k, storage.indices[p], p);
    }
  }
};

}  // namespace rq
