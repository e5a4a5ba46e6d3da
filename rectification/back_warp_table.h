// The table of a back-warp, which says where each raw pixel lies in the rectified frame, and the
// resampling of a disparity map through it.
#pragma once

#include "base/plane.h"
#include "geometry/matrix.h"
#include "rectification/undistort_map.h"
#include "rectification/warp_region.h"

namespace rq {

inline constexpr int kBackWarpFractionBits = 8;
inline constexpr u8 kBackWarpOutside = 255;

/// Four arrays, indexed like the output.
template <typename Index, typename Fraction, typename Flag>
struct BackWarpArrays {
  Index* srcIndex;  ///< of the top-left of the four source pixels
  Fraction* fracX;  ///< toward the right neighbour, in 1/256
  Fraction* fracY;  ///< toward the lower one
  Flag* outside;    ///< 0, or `kBackWarpOutside` with the other three 0

  /// The entries from `index` on.
  BackWarpArrays From(size_t index) const {
    return {srcIndex + index, fracX + index, fracY + index, outside + index};
  }
  BackWarpArrays<const Index, const Fraction, const Flag> Const() const {
    return {srcIndex, fracX, fracY, outside};
  }
};
using BackWarpLut = BackWarpArrays<u32, u16, u8>;
using ConstBackWarpLut = BackWarpArrays<const u32, const u16, const u8>;

/// A table of `count` entries in the `kBackWarpEntryBytes` x `count` bytes at `storage`.
BackWarpLut BackWarpLutAt(u8* storage, size_t count);

/// Writes `count` entries for undistorted `positions`, which `toRectified` carries into a rectified
/// frame of W x H. A position in its last row or column is outside.
void BuildBackWarpRow(BackWarpLut entries, const f64* positions, int count, const Mat3& toRectified,
                      int W, int H);

/// Writes `count` pixels from the packed map `in`: `kDispNone` for an outside
/// entry, the top-left neighbour if any of the four is `kDispNone`, else their bilinear mean,
/// rounded half up.
void Rect_BackWarpRows_Worker(u16* out, ConstPlane16 in, ConstBackWarpLut entries, int count);

}  // namespace rq
