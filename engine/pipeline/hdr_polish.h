// Refills the part of a map that one exposure of an HDR capture saturated, guided by another.
#pragma once

#include "base/types.h"

namespace rq {

/// `rqKRM2_DepthPolishForHDR` on maps and `PlanarYuv444` images of `width` x `height`. It matches
/// nothing: the range only sets the matcher up. Returns `kPipeOk`, or with nothing written the
/// set-up's code or `kPipeErrSizeMismatch`.
u32 Eng_Pipeline_HdrPolish(u16* depth, i16* mapA, const i16* mapB, const u8* img1, const u8* img2,
                           u16 width, u16 height, i16 dispMin, u16 dispMax, u8 colourMode,
                           u8 halfResolution, u8 reserved);

}  // namespace rq
