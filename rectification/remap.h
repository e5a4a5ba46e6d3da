// Applies a rectification's table to a plane, by bilinear interpolation in integers.
#pragma once

#include "base/plane.h"
#include "rectification/remap_table.h"

namespace rq {

/// Writes `count` pixels, rounded half up. `src` is packed and has at least 2 x 2 pixels.
void RemapRow(u8* out, ConstPlane8 src, ConstRemapLut entries, int count);

/// The same for `planes` (1 to `kColourPlanes`) pairs of `out` and `src`, all sources of one size:
/// the entries are read once for all of them.
void RemapPlanesRow(u8* const* out, const ConstPlane8* src, int planes, ConstRemapLut entries,
                    int count);

/// Writes the pixels of `rect`. The output and the table both have rows of `outStride`.
void Rect_Remap8u(u8* out, const u8* src, const u32* topLeftIndex, const u16* leftWeight,
                  const u16* topWeight, u16 srcW, u16 srcH, u16 outStride, u16 outH,
                  const u16 rect[4]);

/// Its loop.
void RemapPlane(u8* out, ConstPlane8 src, ConstRemapLut lut, int outStride,
                const WarpRegion& region, Threading threading);

}  // namespace rq
