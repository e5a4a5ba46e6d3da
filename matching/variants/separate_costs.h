// The two measures of the matching cost as volumes of their own, and fused costs of 16 bits.
//
// The images are planar. The `Wide` forms take a right image with `SmParams::extraWidth` more
// columns, the plain forms one of the left image's width, and `Dispatch` picks by that setting.
#pragma once

#include "matching/volume.h"

namespace rq {

/// Weighted absolute colour differences; 255 for a candidate beyond the right image.
void Sm_AdCost_Build(CostVolume8* out, const u8* imageLeft, const u8* imageRight);
void Sm_AdCost_BuildWide(CostVolume8* out, const u8* imageLeft, const u8* imageRight);
void Sm_AdCost_Dispatch(CostVolume8* out, const u8* imageLeft, const u8* imageRight);

/// Weighted census distances; `SmParams::censusMaxCost` for a candidate beyond the right image.
void Sm_CensusCost_Build(CostVolume8* out, const u8* imageLeft, const u8* imageRight);
void Sm_CensusCost_BuildWide(CostVolume8* out, const u8* imageLeft, const u8* imageRight);
void Sm_CensusCost_Dispatch(CostVolume8* out, const u8* imageLeft, const u8* imageRight);

/// Writes the fused costs of `count` pairs of measures.
void Sm_Cost_Fuse16(u16* fused, const u8* census, const u8* ad, size_t count);

/// `Sm_CostVolume_Build` with wider entries. `scratch` receives two `CostVolume8`: the colour
/// differences, then the census distances.
void Sm_CostVolume_Build16(CostVolume16* volLeft, const u8* imageLeft, const u8* imageRight,
                           u8* scratch);

}  // namespace rq
