#include "matching/segments/components.h"

#include <limits>
#include <utility>
#include <vector>

namespace rq {
namespace {

/// Sets of labels, each with its smallest as the root. Label 0 stands for none.
class LabelSets {
 public:
  explicit LabelSets(i64 capacity) : capacity_(capacity) {}

  u32 size() const { return parent_.size(); }
  u32 Root(u32 label) { return Sm_UnionFind_RootCompress(parent_.data(), label); }

  /// A new label, or 0 when there are no more.
  u32 Add() { return size() < capacity_ ? parent_.emplace_back(size()) : 0; }

  u32 Unite(u32 a, u32 b) {
    const u32 rootA = Root(a);
    const u32 rootB = Root(b);
    return parent_[rootA] = parent_[rootB] = std::min(rootA, rootB);
  }

 private:
  i64 capacity_;
  std::vector<u32> parent_ = {0};
};

/// Columns [first, last) of row `y`.
struct Run {
  int y;
  int first;
  int last;
  u32 label;
};

/// Gives every run of `value` a label that is united with those of the runs above it.
template <typename Label>
std::vector<Run> LabelRuns(Plane<Label> labels, ConstPlane8 mask, u8 value, LabelSets& sets) {
  std::vector<Run> runs;
  for (int y = 1; y < mask.height; ++y) {
    const u8* above = mask.Row(y - 1);
    ForEachRun(mask.Row(y), 1, mask.width, value, [&](int first, int last) {
      u32 label = 0;
      bool outOfLabels = false;
      if (mask.At(first - 1, y) != value) {
        label = above[first] == value ? labels.At(first, y - 1) : sets.Add();
        outOfLabels = label == 0;
      }
      // Label 0 would pull the components above into it; a run without a label of its own joins
      // the first of them instead.
      ForEachRun(above, first, last, value, [&](int x, int) {
        const u32 joined = labels.At(x, y - 1);
        label = std::exchange(outOfLabels, false) ? joined : sets.Unite(label, joined);
      });
      std::fill(labels.Row(y) + first, labels.Row(y) + last, label);
      runs.push_back({y, first, last, label});
    });
  }
  return runs;
}

template <typename Label>
u32 LabelComponents(Plane<Label> labels, const u8* maskPixels, u8 value, u32* counts,
                    int capacity) {
  std::fill_n(labels.data, Area(labels.width, labels.height), 0);
  std::fill_n(counts, capacity, 0);
  LabelSets sets(std::min<i64>(capacity, i64{std::numeric_limits<Label>::max()} + 1));
  for (const Run& run : LabelRuns(labels, {maskPixels, labels.width, labels.height}, value, sets)) {
    const u32 root = sets.Root(run.label);
    std::fill(labels.Row(run.y) + run.first, labels.Row(run.y) + run.last, root);
    if (root != 0 && run.y < labels.height - 1) {
      counts[root] += std::min(run.last, labels.width - 1) - run.first;
    }
  }
  const i64 candidates = std::clamp<i64>(capacity - 1, 0, sets.size());
  return std::max_element(counts, counts + candidates) - counts;
}

}  // namespace

u32 Sm_Components_Label(const SegmentMask8* mask, SegmentLabelMap16* labels, u32* counts,
                        i32 capacity, i32 width, i32 height) {
  return LabelComponents<u16>({labels, width, height}, mask, kMarked, counts, capacity);
}

u32 Sm_HoleComponents_Label(const SegmentMask8* mask, u32* labels, u32* counts, i32 capacity,
                            i32 width, i32 height) {
  return LabelComponents<u32>({labels, width, height}, mask, 0, counts, capacity);
}

u32 Sm_UnionFind_Root(const u32* parent, u32 label) {
  while (parent[label] != label) label = parent[label];
  return label;
}

void Sm_UnionFind_AssignPath(u32* parent, i32 label, u32 newRoot) {
  u32 at = label;
  while (parent[at] != at) at = std::exchange(parent[at], newRoot);
  parent[at] = newRoot;
}

u32 Sm_UnionFind_RootCompress(u32* parent, i32 label) {
  const u32 root = Sm_UnionFind_Root(parent, label);
  Sm_UnionFind_AssignPath(parent, label, root);
  return root;
}

}  // namespace rq
