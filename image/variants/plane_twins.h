// Further forms of the median, the padding and the quarter turns.
#pragma once

#include "base/types.h"

namespace rq {

/// `Img_Median8u` for signed 16-bit samples, with scratch of its own.
void Img_Median16s(i16* dst, const i16* src, u16 w, u16 h);

/// The median of nine values, which are left partly sorted.
u8 Img_Median9Of8u(u8* values);
i16 Img_Median9Of16s(i16* values);

/// `Img_PadMirror8u` with a border that repeats the nearest pixel of the source.
void Img_PadReplicate8u(u8* dst, const u8* src, u16 dstW, u16 dstH, u16 srcW, u16 srcH, u8 left,
                        u8 right, u8 top, u8 bottom);

/// The same turns as `Img_Rotate90Cw8u` and `Img_Rotate90Ccw8u`.
void Img_Rotate90CwPixel8u(u8* plane, i32 w, i32 h, i32 useThreads);
void Img_Rotate90CcwPixel8u(u8* plane, i32 w, i32 h, i32 useThreads);

}  // namespace rq
