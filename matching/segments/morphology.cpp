/*
 * Each operation copies the mask to scratch and then changes the mask in place, so that its
 * decisions read the state before the pass and not pixels just written.
 */
#include "matching/segments/morphology.h"

namespace rq {
namespace {

constexpr u8 kMajority = 6;

template <typename Condition>
void SetInPlaceWhere(Plane8 mask, u8* scratch, u8 value, const Condition& applies) {
  std::copy_n(mask.data, Area(mask.width, mask.height), scratch);
  SetWhere(mask, {scratch, mask.width, mask.height}, value, applies);
}

Plane8 MaskPlane(SegmentMask8* mask, u32 width, u32 height) {
  return {mask, static_cast<int>(width), static_cast<int>(height)};
}

}  // namespace

void Sm_Mask_Dilate3x3(SegmentMask8* mask, u32 width, u32 height, u8* scratch) {
  SetInPlaceWhere(MaskPlane(mask, width, height), scratch, kMarked,
                  [](Neighbourhood around) { return around.Greatest() == kMarked; });
}

void Sm_Mask_Erode4(SegmentMask8* mask, u32 width, u32 height, u8* scratch) {
  SetInPlaceWhere(MaskPlane(mask, width, height), scratch, 0, [](Neighbourhood around) {
    return std::min({around.At(0, -1), around.At(-1, 0), around.At(1, 0), around.At(0, 1)}) == 0;
  });
}

// The centre counts too: with 6 of the 9 pixels non-zero it is marked, with 5 it keeps its value,
// so this pass clears nothing.
void FillAndErode(Plane8 mask, u8* scratch) {
  SetInPlaceWhere(mask, scratch, kMarked, [](Neighbourhood around) {
    return around.Fold(0, [](u8 count, u8 pixel) { return count + (pixel != 0); }) >= kMajority;
  });
  // This pass takes a fresh copy, so pixels filled above count as marked.
  SetInPlaceWhere(mask, scratch, 0, [](Neighbourhood around) { return around.Least() == 0; });
}

}  // namespace rq
