// Cost volumes: for every pixel, one cost per candidate disparity.
//
// A `CostVolume8` or `CostVolume16` is pixel-major: the D costs of a pixel are adjacent. Cost index
// k of left pixel x compares it with right pixel x + (D - 1 - k), so the last index is disparity 0.
// Sizes always come from `SmParams`.
#pragma once

#include "base/plane.h"
#include "matching/params.h"
#include "matching/working_plane.h"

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

}  // namespace rq
