// Finds the four source pixels around a position: the step that both warps' tables share.
#pragma once

#include "base/simd.h"
#include "base/types.h"

namespace rq {

/// For a vector of positions (x, y) in a `width` x `height` source.
template <typename D>
struct SourceCells {
  HWY_INLINE SourceCells(D d, hn::Vec<D> x, hn::Vec<D> y, int width, int height)
      : usable(hn::And(Within(d, x, width), Within(d, y, height))),
        column(hn::Trunc(x)),
        row(hn::Trunc(y)),
        index(hn::MulAdd(row, hn::Set(d, width), column)) {}

  /// Stores the integer parts of `values`, and 0 for the positions that are not usable.
  HWY_INLINE void Store(hn::Vec<D> values, u32* out) const {
    const hn::Rebind<u32, D> words;
    hn::StoreU(hn::BitCast(words, Integers(values)), words, out);
  }
  template <typename Narrow>
  HWY_INLINE void Store(hn::Vec<D> values, Narrow* out) const {
    const hn::Rebind<Narrow, D> narrow;
    hn::StoreU(hn::DemoteTo(narrow, Integers(values)), narrow, out);
  }

  hn::Mask<D> usable;             ///< all four pixels lie in the source; false for NaN
  hn::Vec<D> column, row, index;  ///< of the top-left one

 private:
  static HWY_INLINE hn::Mask<D> Within(D d, hn::Vec<D> position, int size) {
    return hn::And(position >= hn::Zero(d), position < hn::Set(d, size - 1));
  }

  HWY_INLINE auto Integers(hn::Vec<D> values) const {
    return hn::DemoteTo(hn::Rebind<i32, D>(), hn::IfThenElseZero(usable, values));
  }
};

}  // namespace rq
