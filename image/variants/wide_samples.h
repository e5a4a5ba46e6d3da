// Colour conversions whose samples are wider than a byte. 48-bit RGB is R, G, B per pixel, in u16.
#pragma once

#include "base/types.h"

namespace rq {

/// The Bayer pattern whose even rows hold G B and whose odd rows hold R G.
inline constexpr i8 kBayerGbrg = 2;

/// `Rgb24` to the planes Y, Cb and Cr (JFIF), neither rounded nor limited. The source comes first.
void Img_Rgb24ToYuv444PlanarF64(const u8* src, f64* dst, u32 width, i32 height);

/// The luma of 48-bit RGB, limited to 12 bits.
void Img_Rgb48ToLuma12(u16* dst, const u16* src, u16 width, u16 height);

/// Bilinear interpolation of a mosaic of even width to 48-bit RGB. The two outermost rows and
/// columns are not written, but only one row at the bottom of an odd height. A pattern other than
/// `kBayerGbrg` writes nothing.
void Img_BayerGbrgDemosaic16u(u16* dst, const u16* src, u16 width, u16 height, i8 pattern);

}  // namespace rq
