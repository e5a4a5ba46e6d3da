// Serial and fixed-point twins of a rectification's table and remap. `reserved` is not read.
#pragma once

#include "rectification/remap.h"

namespace rq {

/// `Rect_Remap8u` on the calling thread.
void Rect_Remap8uSerial(u8* out, const u8* src, const u32* topLeftIndex, const u16* leftWeight,
                        const u16* topWeight, u16 srcW, u16 srcH, u16 outStride, u16 outH,
                        const u16 rect[4]);

/// `Rect_RemapLut_Build` on the calling thread. Without padding columns every mode is `kPadNone`;
/// with them, an unknown mode writes nothing.
void Rect_RemapLut_BuildSerial(u32* topLeftIndex, u16* leftWeight, u16* topWeight, u16 srcW,
                               u16 srcH, u16 mapW, u16 mapH, u16 outW, u32 reserved, u32 padMode,
                               u16 padColumns, const f64 H[9], const UndistortMap* map,
                               const u16 rect[4]);

/// `Rect_RemapLut_Build` in 16-bit sixteenths of a pixel, which is also the unit of `map`; so sizes
/// end at 4095. Source positions come out one sixteenth further right and down.
void Rect_RemapLut_BuildFixed16(u32* topLeftIndex, u16* leftWeight, u16* topWeight, u16 srcW,
                                u16 srcH, u16 mapW, u16 mapH, u16 outW, u32 reserved, u32 padMode,
                                u16 padColumns, const f64 H[9], const UndistortMap* map,
                                const u16 rect[4]);

}  // namespace rq
