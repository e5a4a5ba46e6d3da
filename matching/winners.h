// Winner-take-all: the cost index at which a pixel's cost is smallest, and where between its two
// neighbours the minimum lies.
#pragma once

#include <algorithm>
#include <cmath>

#include "base/arithmetic.h"
#include "base/disparity.h"
#include "base/plane.h"
#include "matching/params.h"

namespace rq {

/// Of equal costs, the first in scan order wins.
enum class ScanOrder { kDescending, kAscending };

/// The order that starts at disparity 0.
inline ScanOrder ConfiguredScanOrder() {
  return Sm_Params_Get()->dispDirection == 1 ? ScanOrder::kAscending : ScanOrder::kDescending;
}

/// One entry per pixel. `best` and `second` may be null.
struct Winners {
  u16* index;
  u16* best = nullptr;
  u16* second = nullptr;  ///< the smallest cost at any other index
};

/// `costs` has one row of 2 to `kMaxDispCount` costs per pixel. A pixel whose every cost is 65535
/// gets index 0.
void FindWinners(Winners out, ConstPlane8 costs, ScanOrder order);
void FindWinners(Winners out, ConstPlane16 costs, ScanOrder order);

/// How far, in codes, the minimum lies from half-way between the winner and its lower neighbour,
/// given the ratio of the lower neighbour's rise to the higher one's.
inline f64 FittedOffset(f64 ratio, int scale) {
  return scale * 0.25 * std::fma(ratio, ratio, ratio);
}

/// The position, in 1/`scale` index, of the minimum of the costs at k - 1, k and k + 1.
template <typename Offset>
int InterpolateMinimum(int k, int before, int at, int after, int scale, const Offset& offset) {
  const int riseBefore = static_cast<i16>(before - at);
  const int riseAfter = static_cast<i16>(after - at);
  // Two level neighbours give NaN, and so the offset 0.
  const f64 ratio = f64(std::min(riseBefore, riseAfter)) / std::max(riseBefore, riseAfter);
  const int side = riseBefore > riseAfter ? 1 : -1;
  return static_cast<i16>(scale * k + side * (scale / 2 - SaturateCast<i16>(offset(ratio, scale))));
}

/// Turns each pixel's winning index into a code: `scale` times the index plus a fitted fraction.
/// The two end indexes, and codes that would leave 1 to `largestCode`, get no fraction.
void RefineWinners(DisparityMap16* codes, const u16* index, ConstPlane16 costs, int scale,
                   int largestCode);

}  // namespace rq
