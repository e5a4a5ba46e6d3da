// Filling the holes of a map from their immediate neighbours.
#pragma once

#include "base/types.h"

namespace rq {

/// Gives each `kDispNone` pixel, in reading order, the truncated mean of its valid neighbours,
/// those just filled included. Holes that had none are tried again in reverse order, and stay if
/// they still have none. The map may hold any values.
void Ref_HoleFill3x3(u16* map, u16 width, u16 height);

}  // namespace rq
