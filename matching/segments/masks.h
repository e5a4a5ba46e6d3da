// Finding repetitive texture, where many disparities match equally well.
//
// Both builders mark pixels in two masks that the caller has cleared: `maskA` for texture that
// repeats along rows, `maskB` along columns. The image is planar and of the matcher's size.
#pragma once

#include "matching/segments/morphology.h"

namespace rq {

/// Values of the builders' `arg`. Any other builds nothing.
enum : u8 { kBuildMaskA = 0, kBuildMaskB = 1, kBuildBothMasks = 2 };

/// Compares each pixel's surroundings with shifted copies of them, and marks the pixel when the
/// difference rises and falls often as the shift grows. `kBuildMaskA` builds both masks, and
/// `kBuildMaskB` neither.
void Sm_RepetitionMask_Build(SegmentMask8* maskA, SegmentMask8* maskB, const u8* image, u8 arg);

/// Marks the pixels around which strong luma gradients recur at every second pixel: between rows
/// for mask A, between columns for mask B. Overwrites `SmWorkspace::mapScratch`.
void Sm_GradientMask_Build(SegmentMask8* maskA, SegmentMask8* maskB, const u8* image, u8 arg);

}  // namespace rq
