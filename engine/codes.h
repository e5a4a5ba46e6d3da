// The engine's result codes that no exported call returns. The public header holds the others.
#pragma once

#include "base/disparity.h"
#include "rqKRM2.h"

namespace rq {

inline constexpr u32 kEngErrBadRunMode = 0x10003;
inline constexpr u32 kEngErrBadOnlineMode = 0x10019;
inline constexpr u32 kCoreErrNullArg = 0x400C;

// Failures of the pipeline, whose success is `kPipeOk`.
inline constexpr u32 kPipeErrSizeMismatch = 17;
inline constexpr u32 kPipeErrColourSetting = 260;

}  // namespace rq
