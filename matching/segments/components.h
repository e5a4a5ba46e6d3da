// Connected components of a mask, by union-find over runs of pixels.
#pragma once

#include <algorithm>
#include <cstring>

#include "base/plane.h"
#include "matching/segments/morphology.h"

namespace rq {

/// A pixel of a label map: its component's label, or 0.
using SegmentLabelMap16 = u16;

/// Calls `body(first, last)` for each longest range of columns in [begin, end) that hold `value`.
template <typename Body>
void ForEachRun(const u8* row, int begin, int end, u8 value, const Body& body) {
  while (begin < end) {
    const auto* first = static_cast<const u8*>(std::memchr(row + begin, value, end - begin));
    if (first == nullptr) return;
    begin = std::find_if(first, row + end, [&](u8 pixel) { return pixel != value; }) - row;
    body(static_cast<int>(first - row), begin);
  }
}

/// Labels the marked pixels that share edges; the mask's outer ring should be clear. Labels are
/// handed out from 1 in raster order, to every pixel that has no marked one above it or to its
/// left, and a component keeps its smallest. Once the labels run out, a pixel that would need a
/// new one takes that of the first marked pixel above its run, or else stays unlabelled.
/// `counts[label]`, `capacity` entries, receives the component's pixels inside the outer ring.
/// Returns the first label below `capacity` - 1 with the most pixels, or 0.
u32 Sm_Components_Label(const SegmentMask8* mask, SegmentLabelMap16* labels, u32* counts,
                        i32 capacity, i32 width, i32 height);

/// The same for the clear pixels. Those that reach the first row or column stay unlabelled.
u32 Sm_HoleComponents_Label(const SegmentMask8* mask, u32* labels, u32* counts, i32 capacity,
                            i32 width, i32 height);

/// In a union-find table the root of a set is its own parent.
u32 Sm_UnionFind_Root(const u32* parent, u32 label);

/// Makes `newRoot` the parent of everything from `label` up to and including its root.
void Sm_UnionFind_AssignPath(u32* parent, i32 label, u32 newRoot);

/// The root of `label`, at which its whole path then points.
u32 Sm_UnionFind_RootCompress(u32* parent, i32 label);

}  // namespace rq
