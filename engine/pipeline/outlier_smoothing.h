// Removes single far pixels that disagree with nearly all their neighbours.
#pragma once

#include "base/plane.h"

namespace rq {

/// An inner pixel of at most 10 x `subpixelScale` from which six or more neighbours other than 0
/// differ by more than `subpixelScale` becomes their mean. `scratch` holds a copy of the packed
/// map.
void SmoothOutliers(Plane16 map, u16* scratch, int subpixelScale);

}  // namespace rq
