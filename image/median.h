// The 3 x 3 median.
#pragma once

#include <algorithm>

#include "base/plane.h"
#include "base/types.h"
#include "image/bands.h"

namespace rq {

/// The median of `values[0..8]`, by a network of 19 exchanges that leaves them partly sorted
/// (Paeth 1990). It has no branch, so a loop around it vectorises.
template <typename T>
[[gnu::always_inline]] inline T MedianOfNine(T* values) {
  constexpr int kExchanges[][2] = {{1, 2}, {4, 5}, {7, 8}, {0, 1}, {3, 4}, {6, 7}, {1, 2},
                                   {4, 5}, {7, 8}, {0, 3}, {5, 8}, {4, 7}, {3, 6}, {1, 4},
                                   {2, 5}, {4, 7}, {4, 2}, {6, 4}, {4, 2}};
#pragma GCC unroll 19
  for (const auto& pair : kExchanges) {
    const T a = values[pair[0]];
    const T b = values[pair[1]];
    values[pair[0]] = std::min(a, b);
    values[pair[1]] = std::max(a, b);
  }
  return values[4];
}

/// Row `y` of the filtered plane. The outermost rows and columns keep their samples.
template <typename T>
void MedianRow(T* __restrict dst, Plane<const T> src, int y) {
  const T* row = src.Row(y);
  std::copy_n(row, src.width, dst);
  if (y == 0 || y == src.height - 1) return;
  const T* above = src.Row(y - 1);
  const T* below = src.Row(y + 1);
  for (int x = 1; x < src.width - 1; ++x) {
    T window[] = {above[x - 1], above[x],     above[x + 1], row[x - 1],  row[x],
                  row[x + 1],   below[x - 1], below[x],     below[x + 1]};
    dst[x] = MedianOfNine(window);
  }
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
