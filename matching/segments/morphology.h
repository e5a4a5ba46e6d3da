// 3 x 3 operations on masks. They change interior pixels only.
#pragma once

#include <algorithm>

#include "base/plane.h"

namespace rq {

/// A pixel of a segment mask: `kMarked` or 0.
using SegmentMask8 = u8;
inline constexpr SegmentMask8 kMarked = 255;

/// A pixel of a mask and its eight neighbours.
struct Neighbourhood {
  const u8* centre;
  ptrdiff_t stride;

  u8 At(int dx, int dy) const { return centre[dy * stride + dx]; }

  /// `combine` folded over all nine, starting from `result`.
  template <typename Combine>
  u8 Fold(u8 result, const Combine& combine) const {
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) result = combine(result, At(dx, dy));
    }
    return result;
  }
  u8 Least() const {
    return Fold(kMarked, [](u8 a, u8 b) { return std::min(a, b); });
  }
  u8 Greatest() const {
    return Fold(0, [](u8 a, u8 b) { return std::max(a, b); });
  }
};

/// Sets the interior pixels of `out` to `value` where `applies` to their neighbourhood in `mask`.
/// The planes must not overlap.
template <typename Condition>
void SetWhere(Plane8 out, ConstPlane8 mask, u8 value, const Condition& applies) {
  for (int y = 1; y < mask.height - 1; ++y) {
    u8* __restrict row = out.Row(y);
    for (int x = 1; x < mask.width - 1; ++x) {
      const u8 kept = row[x];
      row[x] = applies(Neighbourhood{mask.Row(y) + x, mask.stride}) ? value : kept;
    }
  }
}

// The operations below take `scratch` of the mask's size, and packed rows.

/// Marks the pixels that touch a marked one, also diagonally.
void Sm_Mask_Dilate3x3(SegmentMask8* mask, u32 width, u32 height, u8* scratch);

/// Clears the pixels that share an edge with a clear one.
void Sm_Mask_Erode4(SegmentMask8* mask, u32 width, u32 height, u8* scratch);

/// Marks the pixels whose neighbourhood is mostly marked, then clears those that touch a clear one.
void FillAndErode(Plane8 mask, u8* scratch);

}  // namespace rq
