// Sampling a map between its pixels, and twins of the output stage that no frame needs.
#pragma once

#include "base/types.h"

namespace rq {

/// Both: where index `i` of a doubled axis lies on the original one.
f64 Ref_UpsampleCoord(i32 i);
f64 Ref_ConfUpsampleCoord(i32 i);

/// The truncated bilinear value at (x, y), or the nearest sample when one of the four around it is
/// `invalid`. All four lie inside the map.
u16 Ref_SampleBilinear16u(const u16* map, u16 width, u16 invalid, f64 x, f64 y);
u16 Ref_ConfSampleBilinear16u(const u16* map, u16 width, u16 invalid, f64 x, f64 y);
u8 Ref_SampleBilinear8u(const u8* map, u16 width, u8 invalid, f64 x, f64 y);

/// Copies a map of the destination's size, and doubles any other.
void Ref_Map16_Fit2x(u16* dst, u16 dstW, u16 dstH, const u16* src, u16 srcW, u16 srcH);

/// Planar Y, Cb, Cr to the interleaved R, G, B that guides the confidence map.
void Ref_GuideToRgb(u8* rgb, const u8* planes, u16 width, u16 height);

}  // namespace rq
