/*
 * Labels marked pixels by rows of runs. Going down, a run takes over a label from the row above or
 * draws a new one from a global counter; going up, labels are lowered where runs meet; then the
 * runs are painted. The upward pass needs all rows labelled first. The mask helpers and
 * comparators stand apart from this.
 */
#include "matching/variants/run_labels.h"

#include <algorithm>
#include <cstring>

#include "matching/segments/components.h"

namespace rq {
namespace {

// Both ends are inclusive, so 0 to 2 and 3 to 5 do not overlap: runs that touch only diagonally
// are not joined.
bool Overlap(const LabelRun& a, const LabelRun& b) {
  return a.first <= b.last && a.last >= b.first;
}

}  // namespace

u32 Sm_RunLabelCounter = 0;

void Sm_RunComponents_Label(u32* labels, const SegmentMask8* mask, i32 width, i32 height) {
  std::vector<RunRow> rows;
  const RunRow none;
  for (int y = 0; y < height; ++y) {
    RunRow runs;
    ForEachRun(mask + Area(width, y), 0, width, kMarked, [&](int first, int end) {
      runs.push_back({0, first, end - 1});
    });
    Sm_Runs_LabelRow(runs, rows.empty() ? none : rows.back());
    rows.push_back(std::move(runs));
  }
  Sm_Runs_MergeUp(rows);
  Sm_Runs_Paint(labels, rows, width);
}

void Sm_Runs_LabelRow(RunRow& current, const RunRow& previous) {
  for (LabelRun& run : current) {
    bool joined = false;
    for (const LabelRun& above : previous) {
      if (!Overlap(run, above)) continue;
      joined = true;
      run.label = above.label;
      // Keeps the counter at or above the labels met in `previous`, so a later new label differs
      // from them.
      Sm_RunLabelCounter = std::max<u32>(Sm_RunLabelCounter, above.label);
    }
    if (!joined) run.label = static_cast<i32>(++Sm_RunLabelCounter);
  }
}

void Sm_Runs_MergeUp(std::vector<RunRow>& rows) {
  // The signed index lets an empty list start at -1 and skip the loop. In a U whose right arm
  // starts higher, the left arm gets 2 and the right arm and base get 1; this pass then lowers the
  // left arm to 1.
  for (ptrdiff_t y = std::ssize(rows) - 1; y > 0; --y) {
    for (LabelRun& run : rows[y - 1]) {
      for (const LabelRun& below : rows[y]) {
        if (Overlap(run, below)) run.label = std::min(run.label, below.label);
      }
    }
  }
}

void Sm_Runs_Paint(u32* labels, const std::vector<RunRow>& rows, i32 width) {
  for (const RunRow& runs : rows) {
    for (const LabelRun& run : runs)
      std::fill(labels + run.first, labels + run.last + 1, run.label);
    labels += width;
  }
}

void Sm_Mask_Binarize(u8* mask, u32 width, i32 height) {
  constexpr u8 kClearMax = 128;
  std::transform(mask, mask + Area(width, std::max(height, 0)), mask,
                 [](u8 value) { return value > kClearMax ? kMarked : 0; });
}

void Sm_Label_ToMask(SegmentMask8* dst, const u32* labels, i32 width, i32 height, u32 label) {
  std::transform(labels, labels + Area(width, height), dst,
                 [&](u32 own) { return own == label ? kMarked : 0; });
}

i32 Sm_CompareSecondDesc(const void* a, const void* b) {
  const auto second = [](const void* record) {
    u32 fields[2];
    // Copied as bytes, so the records need not be aligned for u32.
    std::memcpy(fields, record, sizeof fields);
    return fields[1];
  };
  return static_cast<i32>(second(b) - second(a));
}

i32 Sm_CompareByte8(const void* a, const void* b) {
  constexpr int kKey = 8;
  return static_cast<const u8*>(a)[kKey] > static_cast<const u8*>(b)[kKey] ? 1 : -1;
}

}  // namespace rq
