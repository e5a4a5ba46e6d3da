// Winner-take-all: the cost index at which a pixel's cost is smallest, and where between its two
// neighbours the minimum lies.
#pragma once

#include <limits>

#include "base/arithmetic.h"
#include "base/disparity.h"
#include "base/plane.h"
#include "matching/params.h"

namespace rq {

/// Of equal costs, the first in scan order wins.
enum class IndexOrder { kDescending, kAscending };

/// The order that starts at disparity 0.
inline IndexOrder ConfiguredIndexOrder() {
  return Sm_Params_Get()->dispDirection == 1 ? IndexOrder::kAscending : IndexOrder::kDescending;
}

/// One entry per pixel. `best` and `second` may be null.
struct Winners {
  u16* index;
  u16* best = nullptr;
  u16* second = nullptr;  ///< the smallest cost at any other index
};

/// `costs` has one row of 2 to `kMaxDispCount` costs per pixel. A pixel whose every cost is 65535
/// gets index 0.
void FindWinners(Winners out, ConstPlane8 costs, IndexOrder order);
void FindWinners(Winners out, ConstPlane16 costs, IndexOrder order);

/// A winning index with its cost and those of its two neighbours.
struct Minimum {
  int index;
  int before;
  int at;
  int after;
};

/// The position of a minimum, in 1/`scale` index. It lies `shape(ratio)` indexes short of half-way
/// to the lower neighbour, where `ratio` is that neighbour's rise over the other one's.
template <typename Shape>
int InterpolateByRatio(Minimum minimum, int scale, const Shape& shape) {
  const int riseBefore = static_cast<i16>(minimum.before - minimum.at);
  const int riseAfter = static_cast<i16>(minimum.after - minimum.at);
  // Without branches: which neighbour is lower cannot be predicted.
  const int lead = riseAfter - riseBefore;
  const int sign = lead >> std::numeric_limits<int>::digits;  // -1 if the next index is the lower
  const int lower = riseBefore + (lead & sign);
  const int higher = riseAfter - (lead & sign);
  const f64 ratio = f64(lower) / higher;  // NaN between level neighbours, which converts to 0
  const int towardLower = scale / 2 - SaturateCast<i16>(scale * shape(ratio));
  return static_cast<i16>(scale * minimum.index - (sign | 1) * towardLower);
}

/// Turns each pixel's winning index into the code `interpolate(minimum, scale)`. The two end
/// indexes, and codes that would leave 1 to `largestCode`, give `scale` times the index.
template <typename Interpolate>
void RefineWinners(DisparityMap16* codes, const u16* index, ConstPlane16 costs, int scale,
                   int largestCode, const Interpolate& interpolate) {
  for (int x = 0; x < costs.height; ++x) {
    const int k = static_cast<i16>(index[x]);
    int code = scale * k;
    if (k > 0 && k < costs.width - 1) {
      const u16* cost = &costs.At(k, x);
      const int refined = interpolate(Minimum{k, cost[-1], cost[0], cost[1]}, scale);
      if (refined >= 1 && refined <= largestCode) code = refined;
    }
    codes[x] = code;
  }
}

/// The same with the interpolation that suits summed path costs (Haller and Nedevschi 2012).
void RefineWinners(DisparityMap16* codes, const u16* index, ConstPlane16 costs, int scale,
                   int largestCode);

/// The code of the last cost index.
inline int LargestCode() {
  return (Sm_Params_Get()->dispCount - 1) * Sm_Params_Get()->subpixelScale;
}

}  // namespace rq
