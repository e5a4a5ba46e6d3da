// Exchanging the rows and the columns of a plane, tile by tile.
#pragma once

#include <algorithm>

#include "base/parallel.h"
#include "base/plane.h"
#include "base/simd.h"
#include "image/bands.h"

namespace rq {

/// The side of a square tile whose rows are 128-bit vectors.
template <typename T>
constexpr int kTransposeSide = 16 / sizeof(T);

/// Each round interleaves the upper half of the rows with the lower half, which rotates the bits of
/// a sample's index by one. After as many rounds as a row number has bits, row and column are
/// swapped.
template <typename T>
void TransposeTile(Plane<T> dst, Plane<const T> src) {
  constexpr int kSide = kTransposeSide<T>;
  const hn::Full128<T> d;
  hn::Vec128<T> rows[kSide];
  for (int y = 0; y < kSide; ++y) rows[y] = hn::LoadU(d, src.Row(y));
  for (int span = 1; span < kSide; span *= 2) {
    hn::Vec128<T> mixed[kSide];
    for (int y = 0; y < kSide / 2; ++y) {
      mixed[2 * y] = hn::InterleaveLower(d, rows[y], rows[y + kSide / 2]);
      mixed[2 * y + 1] = hn::InterleaveUpper(d, rows[y], rows[y + kSide / 2]);
    }
    for (int y = 0; y < kSide; ++y) rows[y] = mixed[y];
  }
  for (int y = 0; y < kSide; ++y) hn::StoreU(rows[y], d, dst.Row(y));
}

template <typename T>
void TransposeSamples(Plane<T> dst, Plane<const T> src) {
  for (int y = 0; y < dst.height; ++y) {
    for (int x = 0; x < dst.width; ++x) dst.At(x, y) = src.At(y, x);
  }
}

/// Fills the destination rows from `top` on that make one row of tiles.
template <typename T>
void TransposeStrip(Plane<T> dst, Plane<const T> src, int top) {
  constexpr int kSide = kTransposeSide<T>;
  const int rows = std::min(kSide, dst.height - top);
  for (int left = 0; left < dst.width; left += kSide) {
    const int columns = std::min(kSide, dst.width - left);
    const Plane<T> to = dst.Window(left, top, columns, rows);
    const Plane<const T> from = src.Window(top, left, rows, columns);
    if (rows == kSide && columns == kSide) {
      TransposeTile(to, from);
    } else {
      TransposeSamples(to, from);
    }
  }
}

/// dst(x, y) = src(y, x). The planes must not overlap.
template <typename T>
void Transpose(Plane<T> dst, Plane<const T> src, Threading threading) {
  constexpr int kSide = kTransposeSide<T>;
  const auto strips = [&](int first, int last) {
    for (int strip = first; strip < last; ++strip) TransposeStrip(dst, src, strip * kSide);
  };
  ForEachRowBand(DivideRoundingUp(dst.height, kSide), i64{kSide} * dst.width, strips, threading);
}

}  // namespace rq
