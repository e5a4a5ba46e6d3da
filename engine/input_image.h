// The host's images, in any of its formats, as the engine's working colour image.
#pragma once

#include "base/buffer.h"
#include "matching/params.h"
#include "rqKRM2.h"

namespace rq {

/// 0, `kEngErrNullArg` for a missing descriptor or plane, or `kEngErrBadFormat`.
u32 CheckInputImage(const InputImageDesc* desc);

/// Writes the `PlanarYuv444` of `width` x `height`. An unknown format writes nothing.
void Eng_InputImage_ToYcc444(u8* dst, const InputImageDesc* desc, i32 width, i32 height);

/// The same in a buffer of its own.
Buffer<u8> ConvertedImage(const InputImageDesc& desc, i32 width, i32 height);

/// Colour is matched unless the second image has none.
InputColourMode ColourModeOf(u32 mainFormat, u32 secondFormat);

}  // namespace rq
