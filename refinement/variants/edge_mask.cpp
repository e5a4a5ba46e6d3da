/*
 * Marks where a disparity map steps. It first orients the map into a buffer of its own, then
 * compares each inner pixel's strongest gradient with a limit that grows with its disparity. The
 * border lacks a full 3 x 3 neighbourhood and keeps the 0 of the initial fill.
 */
#include "refinement/variants/edge_mask.h"

#include <algorithm>
#include <cstdlib>

#include "base/buffer.h"
#include "base/plane.h"
#include "refinement/regions/working_map.h"

namespace rq {
namespace {

// Each divisor is the sum of that direction's positive weights. An upright step of 8 gives 32 / 4
// = 8 across it and 8 / 2 = 4 on both diagonals.
int EdgeStrength(ConstPlane16 map, int x, int y) {
  const auto at = [&](int dx, int dy) { return int{static_cast<i16>(map.At(x + dx, y + dy))}; };
  const int across = at(1, 0) - at(-1, 0);
  const int down = at(0, 1) - at(0, -1);
  const int falling = at(1, 1) - at(-1, -1);
  const int rising = at(1, -1) - at(-1, 1);
  const int sobelX = 2 * across + falling + rising;
  const int sobelY = 2 * down + falling - rising;
  return std::max({std::abs(across + down) / 2, std::abs(across - down) / 2, std::abs(sobelX) / 4,
                   std::abs(sobelY) / 4});
}

/// Near objects have steeper surfaces, so their edges must be stronger.
int ThresholdFactor(i16 disparity) {
  constexpr int kMiddleFrom = 6;
  constexpr int kMiddleTo = 10;
  if (disparity < kMiddleFrom) return 1;
  return disparity <= kMiddleTo ? 2 : 3;
}

}  // namespace

void Ref_DisparityEdgeMask8u(u8* mask, const u16* disp, u16 width, u16 height, u8 threshold) {
  Buffer<u16> oriented(Area(width, height));
  Ref_Disparity_Orient(oriented.data(), disp, width, height, 1);
  const ConstPlane16 map{oriented.data(), width, height};
  const Plane8 edges{mask, width, height};
  std::fill_n(mask, oriented.size(), 0);
  for (int y = 1; y + 1 < height; ++y) {
    for (int x = 1; x + 1 < width; ++x) {
      // Strength is never negative, so a `threshold` of 0 marks each inner pixel.
      const int limit = threshold * ThresholdFactor(static_cast<i16>(map.At(x, y)));
      edges.At(x, y) = EdgeStrength(map, x, y) >= limit;
    }
  }
}

}  // namespace rq
