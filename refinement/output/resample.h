// Doubling and halving maps without mixing the code for "no value" into a value. Planes are packed,
// source and destination are distinct, and sample values are not scaled.
#pragma once

#include "base/types.h"

namespace rq {

/// Writes the 2 `width` x 2 `height` map: the truncated bilinear value where none of the four
/// samples around a pixel is `invalid`, and the nearest sample otherwise and on the border.
void Ref_Upsample2x16u(u16* dst, const u16* src, u16 width, u16 height, u16 invalid);

/// The same on the calling thread.
void Ref_Upsample2x16uSerial(u16* dst, const u16* src, u16 width, u16 height, u16 invalid);

/// The same for bytes.
void Ref_Upsample2x8u(u8* dst, const u8* src, u16 width, u16 height, u8 invalid);

/// Writes the `width` / 2 x `height` / 2 map: the truncated mean of each 2 x 2 block, or its
/// bottom-right sample when the block holds a `kDispNone`. The border samples the source's border.
void Ref_Decimate2x16u(u16* dst, const u16* src, u16 width, u16 height);

}  // namespace rq
