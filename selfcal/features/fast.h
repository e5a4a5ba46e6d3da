// FAST-12 corners: detection, score and non-maximum suppression.
#pragma once

#include <span>

#include "base/types.h"
#include "selfcal/features/points.h"

namespace rq {

/// The pixels x0 <= x < x1, y0 <= y < y1 that pass the segment test at `threshold` (0 to 255) and
/// survive `Feat_FastNms`. The rectangle must lie at least 3 pixels inside the image.
CornerList Feat_Fast12Detect(const u8* image, i32 stride, i32 threshold, u16 x0, u16 x1, u16 y0,
                             u16 y1);

/// The largest threshold at which `pixel` passes, but no less than `lowerBound`. `offsets` are
/// those of `CircleFor`.
i32 Feat_Fast12Score(const u8* pixel, const i32* offsets, i32 lowerBound);

/// The corners that score strictly higher than each of the up to eight that touch them.
/// `corners` is in raster order and holds no position twice.
CornerList Feat_FastNms(std::span<const FeaturePoint32> corners, std::span<const i32> scores);

}  // namespace rq
