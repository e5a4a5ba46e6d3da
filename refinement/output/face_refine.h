// A second, finer refinement inside the rectangle of a face.
#pragma once

#include "base/types.h"

namespace rq {

/// In pixels of the matcher's resolution.
struct FaceRect {
  i16 x = 0;
  i16 y = 0;
  i16 w = 0;
  i16 h = 0;
};

/// Fills the holes of `checkedMap`, the map after the left-right check, inside `rect`, solves for
/// it at twice the usual colour resolution and merges the result into `map`: blended along the
/// border, and by the larger disparity inside. `guide` is planar Y, Cb, Cr; `rgb` is not read. All
/// planes have the size in `SmParams`, and `rect` lies inside them. An empty rectangle changes
/// nothing.
void Ref_FaceRect_Refine(u16* map, const u16* checkedMap, const u8* confidence, const u8* guide,
                         const u8* rgb, FaceRect rect);

}  // namespace rq
