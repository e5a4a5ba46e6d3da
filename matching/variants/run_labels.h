// Labelling by runs without union-find, and small helpers around masks and label maps.
#pragma once

#include <vector>

#include "matching/segments/morphology.h"

namespace rq {

/// Marked pixels of one row, from column `first` to `last` inclusive.
struct LabelRun {
  i32 label;
  i32 first;
  i32 last;
};
using RunRow = std::vector<LabelRun>;

/// The last label handed out. It only ever grows, and nothing guards it against other threads.
extern u32 Sm_RunLabelCounter;

/// Labels the marked pixels in one pass down and one up; the others keep what `labels` holds. A
/// component that winds more than that can follow ends up with several labels.
void Sm_RunComponents_Label(u32* labels, const SegmentMask8* mask, i32 width, i32 height);

/// Gives each run the label of the last run of `previous` that it overlaps, or a new one.
void Sm_Runs_LabelRow(RunRow& current, const RunRow& previous);

/// From the bottom up, lowers each run's label to that of any run below that it overlaps.
void Sm_Runs_MergeUp(std::vector<RunRow>& rows);

void Sm_Runs_Paint(u32* labels, const std::vector<RunRow>& rows, i32 width);

/// Marks the pixels above 128 and clears the others.
void Sm_Mask_Binarize(u8* mask, u32 width, i32 height);

/// Marks the pixels that have `label` and clears the others.
void Sm_Label_ToMask(SegmentMask8* dst, const u32* labels, i32 width, i32 height, u32 label);

/// Orders for `qsort`: records by their second u32, descending; records by their byte 8,
/// ascending, where a tie counts as less.
i32 Sm_CompareSecondDesc(const void* a, const void* b);
i32 Sm_CompareByte8(const void* a, const void* b);

}  // namespace rq
