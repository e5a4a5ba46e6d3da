// Other ways to prepare the bilateral solver's weights, guide and targets. Planes are packed.
#pragma once

#include "base/types.h"

namespace rq {

/// 128 times the weight that `Fbs_DisparityRefine` gives each level of confidence.
void Fbs_ConfidenceWeights_Build(f64* weights, const u8* confidence, u32 width, u32 height);

/// Such weights for a `width` x `height` image, from a disparity map and a pixel-major volume of
/// `dispCount` costs, both of half that size. A pixel's level rises when it has a value, when its
/// least cost is low, and when that is distinct from the least cost before it.
void Fbs_CostConfidence_Build(f64* weights, const u16* halfDisparity, const u16* halfCosts,
                              u32 dispCount, i32 width, i32 height);

/// Planar Y, Cb, Cr to interleaved R, G, B.
void Fbs_GuideToRgb(u8* rgb, const u8* guide, u16 width, u16 height);

/// The truncated mean of each whole 2 x 2 block of a `width` x `height` plane.
void Fbs_Halve2x2_8u(u8* dst, const u8* src, i32 width, i32 height);

/// Gives each `kDispNone` the first value on the diagonal from it towards the middle of the map and
/// beyond, or 0 when there is none.
void Fbs_DiagonalFill16u(u16* dst, const u16* src, i32 width, i32 height);

}  // namespace rq
