// Inside repetitive texture only the rim tells the true disparity from its repetitions. Every pixel
// of such a segment therefore gets the mean costs of a band along the segment's border.
#pragma once

#include "matching/segments/components.h"
#include "matching/volume.h"

namespace rq {

/// The entries of a segmentation's count table.
inline constexpr int kSegmentLabelCapacity = 65535;

/// Averages the left view's costs in place: over the segments that repeat along rows, then over
/// those that repeat along columns. `image` is the planar left image, and `arg` goes to the builder
/// that `SmParams::segmentMaskMethod` names. Overwrites the workspace's `labelsA`, `labelsB`,
/// `maskPlanes` and `matchConfidenceCopy`.
void Sm_SegmentCost_Average(CostVolume8* volume, const u8* image, u8 arg);

/// The same on signed costs. Any method other than `kMaskByGradient` means `kMaskByRepetition`.
/// Its bands are scratch of its own: the workspace's `maskPlane2` and `matchConfidenceCopy` keep
/// what they hold.
void Sm_SegmentCost_Average16(i16* volume, const u8* image, u8 arg);

/// Labels the mask inside its outer ring and removes the small segments from `mask` and `counts`,
/// but not from `labels`. The mask's outer ring then repeats the ring inside it.
void Sm_Segment_Label(SegmentMask8* mask, SegmentLabelMap16* labels, u32* counts, u16 width,
                      u16 height);

/// Marks in `band` the mask's interior pixels that touch an unmarked one, and widens the band
/// `dilations` times. The band is not cleared first; the mask is overwritten.
void Sm_SegmentBand_Build(u8* band, SegmentMask8* mask, i32 width, u32 height, u8 dilations);

/// Gives the pixels of each of the `count` labels in `list` the rounded mean costs of those of them
/// that lie in `band`. A segment with no pixel there keeps its costs.
void Sm_SegmentCost_Replace(CostVolume8* volume, const SegmentLabelMap16* labels, const u32* list,
                            u16 count, const u8* band);
void Sm_SegmentCost_Replace16(i16* volume, const SegmentLabelMap16* labels, const u32* list,
                              u16 count, const u8* band);

}  // namespace rq
