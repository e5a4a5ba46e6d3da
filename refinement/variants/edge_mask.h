// Finding the steps in a disparity map.
#pragma once

#include "base/types.h"

namespace rq {

/// Writes 1 where the strongest of four directional gradients reaches `threshold`, and 0 elsewhere
/// and on the border. `disp` holds whole cost indexes. The threshold counts twice from a disparity
/// of 6 on, and three times above 10.
void Ref_DisparityEdgeMask8u(u8* mask, const u16* disp, u16 width, u16 height, u8 threshold);

}  // namespace rq
