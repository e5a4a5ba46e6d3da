// The FAST operations that no frame uses: those on lists of corners, and the FAST-9 family.
// Thresholds run from 0 to 255.
#pragma once

#include <span>
#include <vector>

#include "base/types.h"
#include "selfcal/features/points.h"

namespace rq {

/// Corners in raster order: rows from the top, each from the left.
using CornerList = std::vector<FeaturePoint32>;

/// The corners that score strictly higher than each of the up to eight that touch them.
/// `corners` is in raster order and holds no position twice.
CornerList Feat_FastNms(std::span<const FeaturePoint32> corners, std::span<const i32> scores);

/// What a `Fast12Detector` finds in the rectangle x0 <= x < x1, y0 <= y < y1.
CornerList Feat_Fast12Detect(const u8* image, i32 stride, i32 threshold, u16 x0, u16 x1, u16 y0,
                             u16 y1);

/// The pixels that pass the FAST-9 test in the rectangle x0 <= x <= x1, y0 <= y <= y1, kept 3
/// pixels inside the image. A rectangle that stays clear of that limit is first widened by 2.
CornerList Feat_Fast9DetectRegion(const u8* image, i32 width, i32 height, i32 stride, i32 threshold,
                                  i32 x0, i32 x1, i32 y0, i32 y1);

/// The corners of `Feat_Fast9DetectRegion` that survive `Feat_FastNms`.
CornerList Feat_Fast9Detect(const u8* image, i32 width, i32 height, i32 stride, i32 threshold,
                            i32 x0, i32 x1, i32 y0, i32 y1);

/// `Feat_Fast9Detect`, with the first corner of the highest score copied over entry 0.
CornerList Feat_Fast9DetectBest(const u8* image, i32 width, i32 height, i32 stride, i32 threshold,
                                i32 x0, i32 x1, i32 y0, i32 y1);

/// The `corners` that pass at `threshold` and then survive `Feat_FastNms`.
CornerList Feat_Fast9Retest(const u8* image, std::span<const FeaturePoint32> corners, i32 stride,
                            i32 threshold);
CornerList Feat_Fast12Retest(const u8* image, std::span<const FeaturePoint32> corners, i32 stride,
                             i32 threshold);

/// The largest threshold at which `pixel` passes the FAST-9 test; negative when there is none.
/// The first 16 `offsets` are those of `CircleFor`, and no others are read.
i32 Feat_Fast9ArcScore(const u8* pixel, const i32* offsets);

/// The largest threshold at which `pixel` passes, but no less than `lowerBound`.
i32 Feat_Fast9Score(const u8* pixel, const i32* offsets, i32 lowerBound);
i32 Feat_Fast12Score(const u8* pixel, const i32* offsets, i32 lowerBound);

}  // namespace rq
