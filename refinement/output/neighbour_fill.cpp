/*
 * Fills holes in place with two passes over a map: one in reading order, and one backwards over
 * the holes that the first could not fill.
 */
#include "refinement/output/neighbour_fill.h"

#include <algorithm>
#include <vector>

#include "base/disparity.h"
#include "base/plane.h"

namespace rq {
namespace {

struct Hole {
  u16 x;
  u16 y;
};

/// Returns false, and leaves the hole, when no neighbour is valid.
bool FillFromNeighbours(Plane16 map, Hole hole) {
  // The hole needs no exclusion of its own, since it still holds `kDispNone`.
  u32 sum = 0;
  u32 count = 0;
  for (int y = std::max(hole.y - 1, 0); y < std::min(hole.y + 2, map.height); ++y) {
    for (int x = std::max(hole.x - 1, 0); x < std::min(hole.x + 2, map.width); ++x) {
      const u16 value = map.At(x, y);
      if (value == kDispNone) continue;
      sum += value;
      ++count;
    }
  }
  if (count == 0) return false;
  map.At(hole.x, hole.y) = static_cast<u16>(sum / count);
  return true;
}

}  // namespace

void Ref_HoleFill3x3(u16* map, u16 width, u16 height) {
  const Plane16 plane{map, width, height};
  std::vector<Hole> waiting;
  for (u16 y = 0; y < height; ++y) {
    const u16* row = plane.Row(y);
    for (u16 x = 0; x < width; ++x) {
      if (row[x] == kDispNone && !FillFromNeighbours(plane, {x, y})) waiting.push_back({x, y});
    }
  }
  // Going backwards lets values spread left and up: in a row of hole, hole, 5, the first pass
  // fills only the middle, and this one then fills the left.
  std::for_each(waiting.rbegin(), waiting.rend(),
                [&](Hole hole) { FillFromNeighbours(plane, hole); });
}

}  // namespace rq
