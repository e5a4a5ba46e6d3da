// The codes of a disparity map and of the stages that make one.
#pragma once

#include "base/types.h"
#include "rqKRM2.h"  // kDispNone and kDispFill reach the host

namespace rq {

/// One sample of a disparity map, in 1/16 pixel at half resolution and 1/8 pixel at full.
/// `kDispNone` means no value; `kDispFill` marks a hole that a later stage may fill.
using DisparityMap16 = u16;

/// Success of a matching, refinement or pipeline stage. Unlike the exported functions' it is not 0.
inline constexpr u32 kPipeOk = 1;

}  // namespace rq
