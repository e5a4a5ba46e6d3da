// Cost volumes: for every pixel, one cost per candidate disparity.
//
// A `CostVolume8` or `CostVolume16` is pixel-major: the D costs of a pixel are adjacent. Cost index
// k of left pixel x compares it with right pixel x + (D - 1 - k), so the last index is disparity 0.
// Sizes always come from `SmParams`.
#pragma once

#include "base/parallel.h"
#include "base/plane.h"
#include "matching/params.h"

namespace rq {

using CostVolume8 = u8;
using CostVolume16 = u16;

/// The entries of one image row of a volume, and of all of it.
inline size_t RowEntries() { return Area(Sm_Params_Get()->width, Sm_Params_Get()->dispCount); }
inline size_t VolumeEntries() { return RowEntries() * Sm_Params_Get()->height; }

/// Image row `y` of a volume, as a plane with one row of costs per pixel.
template <typename Cost>
Plane<Cost> CostsOfRow(Cost* volume, int y) {
  return {volume + y * RowEntries(), Sm_Params_Get()->dispCount, Sm_Params_Get()->width};
}

/// A packed plane of the matcher's size, or the first of several.
template <typename T>
Plane<T> WorkingPlane(T* samples, int extraColumns = 0) {
  return {samples, Sm_Params_Get()->width + extraColumns, Sm_Params_Get()->height};
}

/// Calls `body(y)` for every one of `height` rows, on the whole team.
template <typename Body>
void ForEachRow(const Body& body, int height = Sm_Params_Get()->height) {
  constexpr int kRowsPerTask = 8;
  ParallelChunks(0, height, kRowsPerTask, [&](int first, int last) {
    for (int y = first; y < last; ++y) body(y);
  });
}

}  // namespace rq
