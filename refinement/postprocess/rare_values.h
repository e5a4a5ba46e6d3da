// Removing disparities that almost no pixel of the map has.
#pragma once

#include "base/disparity.h"

namespace rq {

/// Makes a hole of every pixel whose value, together with the values around it, is held by less
/// than `SmParams::rareValuePercent` of the map. Values above `kDispNone` neither count nor change.
void Ref_RareValues_Remove(DisparityMap16* map);

}  // namespace rq
