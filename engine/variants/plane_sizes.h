// Resizing with the target and its size first. Rows are packed.
#pragma once

#include "base/types.h"

namespace rq {

void Eng_Plane8_Resize(u8* dst, u16 dstW, u16 dstH, const u8* src, u16 srcW, u16 srcH);
void Eng_Plane16_Resize(u16* dst, u16 dstW, u16 dstH, const u16* src, u16 srcW, u16 srcH);

/// Halves a disparity map, whatever `dstW` and `dstH` say.
void Eng_Decimate2x16u_Fwd(u16* dst, u16 dstW, u16 dstH, const u16* src, u32 srcW, u32 srcH);

}  // namespace rq
