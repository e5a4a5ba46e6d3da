// One cross arm of one pixel at a time.
#pragma once

#include "refinement/regions/cross_arms.h"

namespace rq {

enum ArmDirection : u8 { kArmLeft = 0, kArmRight = 1, kArmUp = 2, kArmDown = 3 };

/// Whether an arm that runs in `direction` is still inside the working plane at (x, y).
/// True for an unknown direction.
bool Ref_CrossArm_InBounds(i16 x, i16 y, u8 direction);

/// Measures one arm of the pixel (x, y) of a planar guide into its `record`, and adds the
/// neighbours of a horizontal one to `rowNeighbours`. The chroma planes have their own threshold
/// when `chromaFlag` is 1. An unknown direction changes nothing.
void Ref_CrossArm_One(CrossArmRecord* record, const u8* guideAtPixel, i16 x, i16 y, u8 direction,
                      u8 chromaFlag);

}  // namespace rq
