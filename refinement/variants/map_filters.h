// Further filters of a disparity map of the working size. Values are signed.
#pragma once

#include "base/disparity.h"

namespace rq {

/// Values of `SmParams::mapFilterMode`; any other selects `Ref_Median3x3Valid16`.
enum : u8 { kMapFilterCopy = 0, kMapFilterMedian = 1 };

void Ref_MapFilter_Apply(DisparityMap16* dst, const DisparityMap16* src);

/// For n values in the 3 x 3 window, the sample that `MedianOfNine` leaves at place n / 2: the
/// median when there is at most one hole, else only roughly that, and possibly a hole. A pixel with
/// fewer than `SmParams::validMedianMinCount` values stays, as does the border. `dst` may be `src`.
void Ref_Median3x3Valid16(DisparityMap16* dst, const DisparityMap16* src);

/// Replaces a disparity of at most ten pixels when six or more neighbours, other than 0, are over a
/// pixel away: by the sum of all eight, less the first diagonal one that is not, over their number.
void Ref_SpikeReplace3x3(DisparityMap16* map);

/// `factor` times each value, limited to `kDispNone`.
void Ref_Map_ScaleClamp(u16* out, const DisparityMap16* in, u16 factor);

/// Means over the window of `2 * r` pixels to each side, weighted by powers of two that fall with
/// distance and with the difference in the planar `image`: in all planes, or in the first alone.
/// Holes do not count. `out` is not written at holes or where the window leaves the map. `r` is at
/// most 4, which the weights are made for.
void Ref_GuidedMeanYcc(u16* out, const DisparityMap16* map, const u8* image, u16 width, u16 height,
                       u32 r);
void Ref_GuidedMeanLuma(u16* out, const DisparityMap16* map, const u8* image, u16 width, u16 height,
                        u32 r);

}  // namespace rq
