// The directions in which semi-global matching carries costs across the image.
#pragma once

#include <array>

#include "base/types.h"

namespace rq {

enum class SgmDirection : u8 {
  kRight,
  kDownRight,
  kDown,
  kDownLeft,
  kLeft,
  kUpLeft,
  kUp,
  kUpRight
};

/// One step along a path, y downward. A pixel's predecessor lies one step back.
struct Travel {
  int dx;
  int dy;
};

constexpr Travel TravelOf(SgmDirection direction) {
  constexpr std::array<Travel, 8> kTravels = {
      {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}}};
  return kTravels[static_cast<size_t>(direction) % kTravels.size()];
}

/// The row that comes `step`-th when `height` rows are visited in the sense of `dy`.
constexpr int RowInSweep(int step, int dy, int height) { return dy < 0 ? height - 1 - step : step; }

/// What a path pays for a change of disparity on its way into a pixel.
struct SgmPenalty {
  u16 p1;  ///< by one index
  u16 p2;  ///< by more
};

}  // namespace rq
