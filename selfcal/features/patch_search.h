// Finds a small square template in a slightly larger area, whatever its brightness and contrast.
#pragma once

#include "base/types.h"
#include "selfcal/features/points.h"

namespace rq {

/// The largest width of a search area, and the most rows of it that are searched at a time.
inline constexpr int kMaxSearchSide = 64;

/// Compares the `win` x `win` template with every window of the search area, which is
/// `searchWidth` = `xMinus` + `xPlus` + `win` pixels wide and `yMinus` + `yPlus` + `win` high.
/// A window is first given the template's mean and standard deviation (by a gain of less than 32);
/// its cost is then the sum of absolute differences. `displacement` receives the offset of the
/// cheapest window from the one at (`xMinus`, `yMinus`); of equals, the first in raster order.
void Feat_PatchSearch(const u8* searchArea, const u8* templatePatch, u16 templateStride,
                      u16 searchStride, u16 win, u16 xMinus, u16 xPlus, u16 yMinus, u16 yPlus,
                      u16 searchWidth, FeaturePoint16* displacement);

}  // namespace rq
