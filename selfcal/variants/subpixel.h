// Corners to a fraction of a pixel: along each axis, the vertex of the parabola through the FAST-9
// scores of the corner and of its two neighbours. Points must lie 4 pixels inside their image.
#pragma once

#include "selfcal/features/points.h"
#include "selfcal/pairs.h"

namespace rq {

/// Writes x and y of each corner to `out`. A coordinate moves only where the corner scores no less
/// than both neighbours; scores count as at least `lowerBound`.
void Feat_Fast9RefineCorners(const FeaturePoint32* corners, i32 count, const u8* image, i32 stride,
                             i32 lowerBound, f64* out);

/// The same for `pairs` of four coordinates x1, y1, x2, y2: point 1 in `imageA`, 2 in `imageB`.
void Feat_Fast9RefinePairs(const i16* pairs, i32 count, const u8* imageA, const u8* imageB,
                           i32 stride, i32 lowerBound, PointMatch* out);

/// Refines point 2 in `imageA`, also where it is no peak, and point 1 in `imageB`. Point 2 comes
/// first in `out`.
void Feat_Fast9RefinePairsReversed(const i16* pairs, i32 count, const u8* imageA, const u8* imageB,
                                   i32 stride, i32 lowerBound, PointMatch* out);

}  // namespace rq
