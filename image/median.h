// The 3 x 3 median.
#pragma once

#include <algorithm>

#include "base/plane.h"
#include "base/simd.h"
#include "base/types.h"
#include "image/bands.h"

namespace rq {

/// The median of nine vectors, lane by lane, by a network of 19 exchanges that leaves them partly
/// sorted (Paeth 1990).
template <typename V>
HWY_INLINE V MedianOfNine(V (&values)[9]) {
  constexpr int kExchanges[][2] = {{1, 2}, {4, 5}, {7, 8}, {0, 1}, {3, 4}, {6, 7}, {1, 2},
                                   {4, 5}, {7, 8}, {0, 3}, {5, 8}, {4, 7}, {3, 6}, {1, 4},
                                   {2, 5}, {4, 7}, {4, 2}, {6, 4}, {4, 2}};
#pragma GCC unroll 19
  for (const auto& pair : kExchanges) {
    const V a = values[pair[0]];
    const V b = values[pair[1]];
    values[pair[0]] = hn::Min(a, b);
    values[pair[1]] = hn::Max(a, b);
  }
  return values[4];
}

/// Row `y` of the filtered plane. The outermost rows and columns keep their samples.
template <typename T>
void MedianRow(T* dst, Plane<const T> src, int y) {
  std::copy_n(src.Row(y), src.width, dst);
  if (y == 0 || y == src.height - 1) return;
  ForEachVector<T>(src.width - 2, [=](auto d, int left) {
    const auto at = [=](int dx, int dy) { return hn::LoadU(d, src.Row(y + dy) + left + dx); };
    hn::Vec<decltype(d)> window[] = {at(0, -1), at(1, -1), at(2, -1), at(0, 0), at(1, 0),
                                     at(2, 0),  at(0, 1),  at(1, 1),  at(2, 1)};
    hn::StoreU(MedianOfNine(window), d, dst + left + 1);
  });
}

/// Filters a plane with packed rows into `scratch` and copies that to `dst`, which may be `src`.
template <typename T>
void MedianFilter(T* dst, const T* src, int w, int h, T* scratch) {
  const Plane<T> filtered{scratch, w, h};
  ForEachRowBand(h, w, [&](int first, int last) {
    for (int y = first; y < last; ++y) MedianRow<T>(filtered.Row(y), {src, w, h}, y);
  });
  if (dst != scratch) std::copy_n(scratch, Area(w, h), dst);
}

/// The 3 x 3 median of a plane; its outermost rows and columns are copied. `dst` may be `src`.
/// `scratch` holds w x h bytes and must not overlap `src`; it may be `dst`, which saves a copy.
void Img_Median8u(u8* dst, const u8* src, u16 w, u16 h, u8* scratch);

}  // namespace rq
