// Pixels that disagree with all eight neighbours. The outermost rows and columns never change.
#pragma once

#include <array>

#include "refinement/regions/working_map.h"

namespace rq {

/// The pixels around one: the four diagonal ones in reading order, then the other four.
using Neighbours = std::array<i16, 8>;
inline constexpr int kDiagonalNeighbours = 4;

/// Copies `in` to another map `out`, with `rule(value, neighbours)` for each inner pixel.
template <typename Rule>
void FilterByNeighbours(DisparityMap16* out, const DisparityMap16* in, const Rule& rule) {
  const ConstPlane16 source = WorkingPlane(in);
  ForEachRow([=](int y) {
    const int width = source.width;
    u16* __restrict filtered = WorkingPlane(out).Row(y);
    std::copy_n(source.Row(y), width, filtered);
    if (y == 0 || y == source.height - 1) return;
    const i16* row = reinterpret_cast<const i16*>(source.Row(y));
    const i16* above = row - width;
    const i16* below = row + width;
    for (int x = 1; x < width - 1; ++x) {
      filtered[x] = rule(row[x], Neighbours{above[x - 1], above[x + 1], below[x - 1], below[x + 1],
                                            above[x], row[x - 1], row[x + 1], below[x]});
    }
  });
}

/// Makes a hole of each pixel that has no valid neighbour within 16 codes.
void RemoveIsolatedPixels(DisparityMap16* out, const DisparityMap16* in);

/// A valid pixel whose neighbours are all valid and more than three pixels of disparity away takes
/// their mean, if the diagonal ones agree with that.
void SmoothSpikes(DisparityMap16* out, const DisparityMap16* in);

}  // namespace rq
