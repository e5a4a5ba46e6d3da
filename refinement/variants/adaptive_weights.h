// Matching costs averaged over a window whose pixels weigh less the more they differ from its
// centre in colour and place (Yoon and Kweon 2006), by the `SmParams::agg...` settings.
#pragma once

#include "base/types.h"

namespace rq {

inline constexpr int kAswColourSteps = 256;

/// exp(-difference / `aggColourSigma`) for `kAswColourSteps` differences.
void Ref_AswColourTable_Build(f32* table);

/// exp(-distance / `aggSpatialSigma`) for `aggRadiusY` + 1 rows of `aggRadiusX` + 1 offsets.
void Ref_AswSpatialTable_Build(f32* table);

/// The weights, row by row, of a window of offsets from a pixel of a planar guide of the working
/// size. Both ends are included. Returns their sum.
f32 Ref_AswWindowWeights(f32* weights, const u8* guideAtPixel, i32 dxFirst, i32 dxLast, i32 dyFirst,
                         i32 dyLast, const f32* colourTable, const f32* spatialTable);

/// The truncated weighted mean of such a window around `origin` in a plane of the working width.
i32 Ref_WeightedWindowMean(const i16* origin, const f32* weights, i32 xFirst, i32 xLast, i32 yFirst,
                           i32 yLast, f32 weightSum);

/// Averages each of the `SmParams::dispCount` planes of `costs`. Windows are cut at the border.
void Ref_AswAggregate(u16* out, const i16* costs, const u8* guide);

}  // namespace rq
