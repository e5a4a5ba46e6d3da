// Gradient images of three consecutive planes, plane by plane. No output may overlap the source.
#pragma once

#include "base/types.h"

namespace rq {

/// (|Gx| + |Gy|) / 8 of the Sobel sums. The outermost rows and columns are not written.
void Img_SobelSum3Planes(u8* dst, const u8* src, u16 width, u16 height);

/// |Gx| / 4 and |Gy| / 4 of the Sobel sums. Pixels outside the image count as 0.
void Img_SobelXY3Planes(u8* dstX, u8* dstY, const u8* src, u16 width, u16 height);

/// Half the length of the backward differences, each of which is 0 where it has no neighbour.
void Img_GradientMagnitude3Planes(u8* dst, const u8* src, u16 width, u16 height);

/// The absolute central differences; the pixel's own value where one lacks a neighbour.
void Img_CentralDiffXY3Planes(u8* dstX, u8* dstY, const u8* src, u16 width, u16 height);

}  // namespace rq
