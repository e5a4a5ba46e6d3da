/*
 * Marks pixels where strong luma steps recur along a line. A first pass thresholds a weighted
 * five-pixel gradient into the workspace's scratch plane, and a second counts its hits at every
 * second pixel. Both masks take the same route with other memory steps and regions, one after the
 * other because they share that plane.
 */
#include <algorithm>
#include <array>
#include <cstdlib>

#include "matching/segments/masks.h"
#include "matching/working_plane.h"
#include "matching/workspace.h"

namespace rq {
namespace {

constexpr std::array kEdgeWeights = {1, 2, 3, 2, 1};
constexpr int kEdgeWeightSum = 9;
constexpr int kEdgeReach = kEdgeWeights.size() / 2;
constexpr int kRecurrence = 2;

/// Columns [left, right) of rows [top, bottom).
struct Region {
  int left;
  int right;
  int top;
  int bottom;
};

/// How one of the two masks is built. Steps are distances in memory.
struct Orientation {
  ptrdiff_t alongEdge;
  ptrdiff_t acrossEdge;
  Region edges;
  Region marks;
};

// Sets pixels but clears none. The offset given to `applies` also indexes the other planes, so
// they need the same stride as `mask`.
template <typename Condition>
void MarkWhere(Plane8 mask, Region region, const Condition& applies) {
  for (int y = region.top; y < region.bottom; ++y) {
    for (int x = region.left; x < region.right; ++x) {
      if (applies(y * mask.stride + x)) mask.At(x, y) = kMarked;
    }
  }
}

void BuildMask(Plane8 mask, const u8* luma, const Orientation& orientation) {
  const SmParams& params = *Sm_Params_Get();
  const Plane8 edges = WorkingPlane(reinterpret_cast<u8*>(Sm_Workspace_Get()->mapScratch));
  std::fill_n(edges.data, params.pixelCount, 0);
  MarkWhere(edges, orientation.edges, [&](ptrdiff_t pixel) {
    int gradient = 0;
    for (int i = -kEdgeReach; i <= kEdgeReach; ++i) {
      const u8* at = luma + pixel + i * orientation.alongEdge;
      gradient +=
          kEdgeWeights[i + kEdgeReach] * (at[-orientation.acrossEdge] - at[orientation.acrossEdge]);
    }
    // The division truncates before the comparison: with a threshold of 10 the sum must reach 99,
    // since 98 / 9 is 10.
    return std::abs(gradient) / kEdgeWeightSum > params.gradientMaskThreshold;
  });

  const int window = params.gradientMaskWindow;
  MarkWhere(mask, orientation.marks, [&](ptrdiff_t pixel) {
    int count = 0;
    // A window of 5 reads offsets -4, -2, 0, 2 and 4 and needs all five marked; a window of 4
    // reads the same five and needs four. No offset exceeds the window, the margin that `marks`
    // leaves.
    for (int i = -(window / 2); i <= window / 2; ++i) {
      count += edges.data[pixel + kRecurrence * i * orientation.acrossEdge] == kMarked;
    }
    return count >= window;
  });

  // The edges are used up, so their plane becomes scratch. A lone mark grows to 3 x 3, shrinks to
  // its centre, then vanishes.
  Sm_Mask_Dilate3x3(mask.data, mask.width, mask.height, edges.data);
  Sm_Mask_Erode4(mask.data, mask.width, mask.height, edges.data);
  Sm_Mask_Erode4(mask.data, mask.width, mask.height, edges.data);
}

}  // namespace

void Sm_GradientMask_Build(SegmentMask8* maskA, SegmentMask8* maskB, const u8* image, u8 arg) {
  const int width = Sm_Params_Get()->width;
  const int height = Sm_Params_Get()->height;
  const int window = Sm_Params_Get()->gradientMaskWindow;
  if (arg == kBuildMaskA || arg == kBuildBothMasks) {
    BuildMask(WorkingPlane(maskA), image,
              {.alongEdge = 1,
               .acrossEdge = width,
               .edges = {2, width - 3, 1, height - 2},
               .marks = {2, width - 3, window, height - window - 1}});
  }
  if (arg == kBuildMaskB || arg == kBuildBothMasks) {
    BuildMask(WorkingPlane(maskB), image,
              {.alongEdge = width,
               .acrossEdge = 1,
               .edges = {1, width - 2, 2, height - 4},
               .marks = {window, width - window - 1, 1, height - 2}});
  }
}

}  // namespace rq
