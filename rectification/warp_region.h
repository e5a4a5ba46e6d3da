// The part of an image that a warp writes, and the loop over its rows.
#pragma once

#include <array>

#include "base/parallel.h"
#include "base/types.h"

namespace rq {

/// A region as the warps are handed it: {left, top, right, bottom}, all included.
using WarpRect = std::array<u16, 4>;

constexpr WarpRect WholeRect(int width, int height) {
  return {0, 0, static_cast<u16>(width - 1), static_cast<u16>(height - 1)};
}

/// The columns [x0, x1) of the rows [y0, y1).
struct WarpRegion {
  int x0, x1, y0, y1;

  /// The ends wrap in 16 bits, so the whole of an image without pixels is empty.
  static constexpr WarpRegion Of(const u16 rect[4]) {
    return {rect[0], static_cast<u16>(rect[2] + 1), rect[1], static_cast<u16>(rect[3] + 1)};
  }

  int Width() const { return x1 - x0; }
  size_t RowStart(int y, int stride) const { return Area(stride, y) + x0; }
  bool Empty() const { return x1 <= x0 || y1 <= y0; }
  bool LiesIn(int width, int height) const { return Empty() || (x1 <= width && y1 <= height); }
};

/// Calls `body(y)` for the rows of `region`. A thread takes a band at a time, because neighbouring
/// rows read the same parts of their source.
template <typename Body>
void ForEachRowOf(const WarpRegion& region, const Body& body,
                  Threading threading = Threading::kParallel) {
  constexpr int kBandRows = 16;
  if (region.Empty()) return;
  const auto band = [&](int first, int last) {
    for (int y = first; y < last; ++y) body(y);
  };
  ParallelChunks(region.y0, region.y1, kBandRows, band, threading);
}

}  // namespace rq
