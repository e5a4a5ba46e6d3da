// The four source pixels around a position: how both warps find, fetch and mix them.
#pragma once

#include <hwy/cache_control.h>

#include <algorithm>
#include <cstring>

#include "base/plane.h"
#include "base/simd.h"

namespace rq {

/// Stores 32-bit integer lanes whose values fit the unsigned type `T`.
template <typename D, typename T>
HWY_INLINE void StoreAs(hn::Vec<D> values, D /*d*/, T* out) {
  const hn::Rebind<T, D> stored;
  if constexpr (sizeof(T) == sizeof(u32)) {
    hn::StoreU(hn::BitCast(stored, values), stored, out);
  } else {
    hn::StoreU(hn::DemoteTo(stored, hn::BitCast(hn::RebindToSigned<D>(), values)), stored, out);
  }
}

/// The same for the integer parts of f64 lanes.
template <typename D, typename T>
HWY_INLINE void StoreTruncated(hn::Vec<D> values, D /*d*/, T* out) {
  const hn::Rebind<i32, D> integers;
  StoreAs(hn::DemoteTo(integers, values), integers, out);
}

/// The cells of a vector of positions (x, y) in a `width` x `height` source.
template <typename D>
struct SourceCells {
  HWY_INLINE SourceCells(D d, hn::Vec<D> x, hn::Vec<D> y, int width, int height)
      : usable(hn::And(Within(d, x, width), Within(d, y, height))),
        column(hn::Trunc(x)),
        row(hn::Trunc(y)),
        index(hn::MulAdd(row, hn::Set(d, width), column)) {}

  /// Stores the integer parts of `values`, and 0 for the positions that are not usable.
  template <typename T>
  HWY_INLINE void Store(hn::Vec<D> values, T* out) const {
    StoreTruncated(hn::IfThenElseZero(usable, values), D(), out);
  }

  hn::Mask<D> usable;             ///< all four pixels lie in the source; false for NaN
  hn::Vec<D> column, row, index;  ///< of the top-left one

 private:
  static HWY_INLINE hn::Mask<D> Within(D d, hn::Vec<D> position, int size) {
    return hn::And(position >= hn::Zero(d), position < hn::Set(d, size - 1));
  }
};

/// Asks the cache for the sample a few rows below `index`, which a later row of the warp will need.
/// A turned camera crosses its source in short pieces of many rows, too short for the processor's
/// own prefetching.
template <typename T>
HWY_INLINE void PrefetchBelow(const Plane<const T>& source, size_t index) {
  constexpr int kRowsAhead = 3;
  hwy::Prefetch(source.data + std::min(index + Area(source.width, kRowsAhead),
                                       Area(source.width, source.height)));
}

/// The four pixels of a vector of table entries, in unsigned 32-bit lanes.
template <typename D>
struct SourceQuads {
  using Lanes = hn::Vec<D>;

  /// `indices` are those of the top-left pixels in the packed plane `source`.
  template <typename T>
  HWY_INLINE SourceQuads(D d, const Plane<const T>& source, const u32* indices)
      : SourceQuads(d, source, indices, Consecutive(d, indices)) {}

  /// The same, told whether the indices are `Consecutive`: planes of one size share that.
  template <typename T>
  HWY_INLINE SourceQuads(D d, const Plane<const T>& source, const u32* indices, bool run) {
    PrefetchBelow(source, indices[0]);
    if (!run && FetchNear(d, source, indices)) return;
    if (run) {
      const T* const top = source.data + indices[0];
      topLeft = LoadWidened(d, top);
      topRight = LoadWidened(d, top + 1);
      bottomLeft = LoadWidened(d, top + source.width);
      bottomRight = LoadWidened(d, top + source.width + 1);
    } else {
      GatherPairs(d, source.Row(0), indices, topLeft, topRight);
      GatherPairs(d, source.Row(1), indices, bottomLeft, bottomRight);
    }
  }

  /// The bilinear mean, rounded half up, for the weights of the right and the lower pixels in units
  /// of 2^-kBits. Differences wrap, but the sum is exact.
  template <int kBits>
  HWY_INLINE Lanes Mix(Lanes rightWeight, Lanes bottomWeight) const {
    const auto lerp = [](Lanes from, Lanes to, Lanes weight) {
      return hn::ShiftLeft<kBits>(from) + weight * (to - from);
    };
    const Lanes sum = lerp(lerp(topLeft, topRight, rightWeight),
                           lerp(bottomLeft, bottomRight, rightWeight), bottomWeight);
    return hn::ShiftRight<2 * kBits>(sum + hn::Set(D(), 1 << (2 * kBits - 1)));
  }

  /// Whether the indices follow each other. A warp hardly changes the scale, so most vectors read
  /// consecutive pixels.
  static HWY_INLINE bool Consecutive(D d, const u32* indices) {
    return hn::AllTrue(d, hn::LoadU(d, indices) == hn::Set(d, indices[0]) + hn::Iota(d, 0));
  }

  Lanes topLeft, topRight, bottomLeft, bottomRight;

 private:
  /// For 8-bit samples whose top-left ones all lie in the first block of bytes from the first of
  /// them, as they do when the scale changes a little: picks the pixels out of one load per row.
  /// Returns false, with nothing fetched, for others.
  template <typename T>
  HWY_INLINE bool FetchNear(D d, const Plane<const T>& source, const u32* indices) {
    constexpr size_t kBlock = 16;
    if constexpr (sizeof(T) != 1 || hn::MaxLanes(D()) * sizeof(u32) < kBlock) {
      return false;
    } else {
      const size_t first = indices[0];
      if (first + source.width + kBlock > Area(source.width, source.height)) return false;
      const Lanes offsets = hn::LoadU(d, indices) - hn::Set(d, indices[0]);
      if (!hn::AllTrue(d, offsets < hn::Set(d, kBlock - 1))) return false;
      // Each lane picks its byte into its lowest byte; the others take a zero.
      const hn::Repartition<u8, D> bytes;
      const Lanes zeroAbove = hn::Set(d, 0x80808000U);
      const auto left = hn::BitCast(bytes, hn::Or(offsets, zeroAbove));
      const auto right = hn::BitCast(bytes, hn::Or(offsets + hn::Set(d, 1), zeroAbove));
      const auto top = hn::LoadDup128(bytes, source.data + first);
      const auto bottom = hn::LoadDup128(bytes, source.data + first + source.width);
      topLeft = hn::BitCast(d, hn::TableLookupBytesOr0(top, left));
      topRight = hn::BitCast(d, hn::TableLookupBytesOr0(top, right));
      bottomLeft = hn::BitCast(d, hn::TableLookupBytesOr0(bottom, left));
      bottomRight = hn::BitCast(d, hn::TableLookupBytesOr0(bottom, right));
      return true;
    }
  }

  template <typename T>
  static HWY_INLINE void GatherPairs(D d, const T* row, const u32* indices, Lanes& left,
                                     Lanes& right) {
    using Pair = hwy::MakeWide<T>;
    HWY_ALIGN u32 pairs[hn::MaxLanes(D())];
    for (size_t i = 0; i < hn::Lanes(d); ++i) {
      Pair pair;
      std::memcpy(&pair, row + indices[i], sizeof pair);
      pairs[i] = pair;
    }
    left = hn::Load(d, pairs) & hn::Set(d, hwy::LimitsMax<T>());
    right = hn::ShiftRight<8 * sizeof(T)>(hn::Load(d, pairs));
  }
};

}  // namespace rq
