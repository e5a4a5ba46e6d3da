// sRGB to CIE XYZ and CIE L*a*b* (D65), in fixed point.
#pragma once

#include "base/types.h"

namespace rq {

/// `r`, `g` and `b` are 0 to 255. X, Y and Z are relative to white, which is 2040 in each.
void Img_SrgbToXyzPixel(const i32* r, const i32* g, const i32* b, u32* x, u32* y, u32* z);

/// L* is scaled to 0 to 255; a* and b* are offset by 128.
void Img_SrgbToLabPixel(const i32* r, const i32* g, const i32* b, i32* l, i32* a, i32* bOut);

/// `Rgb24` to the three planes L, a and b. The source comes first.
void Img_Rgb24ToLabPlanar(const u8* src, u8* dst, u32 width, u32 height);

}  // namespace rq
