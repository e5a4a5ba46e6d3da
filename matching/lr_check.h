// Left-right checks: a match is trusted when the other view finds it too.
#pragma once

#include "base/disparity.h"

namespace rq {

/// The `signFlag` for which signed disparity d leads from column x to column x - d of the other
/// view. Any other value leads to x + d.
inline constexpr u8 kMatchAtMinusDisparity = 1;

/// Copies `mapL` to `out`, with `kDispNone` where its whole disparity and that of the matched
/// pixel of `mapR` are more than `SmParams::lrThreshold` codes apart. Sets `mask` to 1 at those
/// pixels and leaves the rest of it alone. A match outside the image passes. The maps hold cost
/// indexes, or with `scaled` indexes times `SmParams::subpixelScale`.
void Sm_LrCheck(u16* out, u8* mask, const u16* mapL, const u16* mapR, u8 scaled, u8 signFlag);

/// The same, but each value stands for two whole disparities, rounded and truncated, and a pixel
/// passes when either of its own equals either of the pixel that it leads to.
void Sm_LrCheckLenient(u16* out, u8* mask, const u16* mapL, const u16* mapR, u8 scaled,
                       u8 signFlag);

}  // namespace rq
