// Other ways to give the warps their memory, and the module's version.
#pragma once

#include "rectification/registry.h"

namespace rq {

inline constexpr i32 kRectVersionBytes = 256;

/// Registers both buffers, or with `kRectErrNull` neither.
u32 Rect_BuffersSet(u8* work, u8* map);

/// Registers scratch of `Rect_CameraWorkSize` bytes for rectifying without a work buffer.
u32 Rect_ExtraBufferSet(u8* buffer);

/// The bytes that one camera's map and table take; only camera 1 has D padding columns. Returns 0;
/// `kRectErrZeroSize`; or with nothing written `kRectErrNull` when a work buffer is registered,
/// `kRectErrBadArgument` or `kRectErrBadSize`.
u32 Rect_CameraWorkSize(u32* size, u32 camera, u32 D);

/// Writes `kRectVersionBytes` bytes: the version, then zeros. A null or shorter buffer gives
/// `kRectErrVersionBuf`.
u32 Rect_Version_Get(char* buffer, i32 length);

}  // namespace rq
