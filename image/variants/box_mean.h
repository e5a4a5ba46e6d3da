// Truncated means over a window of (2 rx + 1) x (2 ry + 1) pixels, mirrored at the plane's edges.
// Rows are packed, and `dst` may be `src`.
#pragma once

#include "base/types.h"

namespace rq {

/// One plane. The window holds at most 65535 pixels.
void Img_BoxMean8u(u8* dst, const u8* src, u16 w, u16 h, u8 rx, u8 ry);

/// One plane with 16-bit sums, so the window holds at most 257 pixels. `padded` holds
/// (w + 2 rx) x (h + 2 ry) bytes; `table` and `sums` have one row and one column more.
void Img_BoxMeanPlane8u(u8* dst, const u8* src, u16 w, u16 h, u8 rx, u8 ry, u8* padded, u32* table,
                        u16* sums);

/// `Img_BoxMeanPlane8u` on each of three consecutive planes.
void Img_BoxMean3Planes8u(u8* dst, const u8* src, u16 w, u16 h, u8 rx, u8 ry);

/// Three consecutive planes, each window summed on its own: slow, but of any size.
void Img_BoxMeanDirect3Planes8u(u8* dst, const u8* src, u16 w, u16 h, u8 rx, u8 ry);

}  // namespace rq
