// A median of the disparities that does not reach across colour edges.
#pragma once

#include "base/disparity.h"

namespace rq {

/// Gives each valid pixel, except in the two outermost rows and columns, the upper median of the
/// values below `kDispNone` in its 5 x 5 window whose colour in `SmWorkspace::leftImage` is near
/// its own. Overwrites `SmWorkspace::mapScratch`. The size is the working size.
void Ref_EdgeAwareMedian5x5(DisparityMap16* map, u16 width, u16 height);

}  // namespace rq
