// Point pairs between two images: corners of one, followed into the other from coarse to fine.
#pragma once

#include "base/plane.h"
#include "selfcal/features/grid_detection.h"

namespace rq {

/// Detects corners in `templateImage` and finds each in `searchImage` (both `w` x `h`, packed).
/// At the coarsest level, at most 160 pixels across, the search reaches 20 pixels to the left and 8
/// to the right; `swapRanges` exchanges the two. The pairs whose points both lie within the bounds
/// go, in the order of detection, to two parallel lists with room for `kMaxGridCorners` points.
/// `threshold` receives `FeatLastFastThreshold`.
void Feat_MatchPairs(const u8* searchImage, const u8* templateImage, u16 w, u16 h, i64* threshold,
                     u8 swapRanges, u16* count, FeaturePoint16* templatePoints,
                     FeaturePoint16* searchPoints, u16 boundWidth, u16 boundHeight);

/// Fills `window` with the pixels of `image` from (x, y) on, and with 0 where it has none.
void CopyZeroExtended(Plane8 window, ConstPlane8 image, int x, int y);

}  // namespace rq
