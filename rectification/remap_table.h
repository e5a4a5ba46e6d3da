// The table of a rectification: which raw pixels each rectified pixel is made of. A pixel goes
// through the rectifying homography into the undistorted grid, and through the map into the raw
// image.
#pragma once

#include "base/types.h"
#include "geometry/matrix.h"
#include "rectification/undistort_map.h"
#include "rectification/warp_region.h"

namespace rq {

// Where the D padding columns of an output row lie (`padMode`).
inline constexpr u32 kPadNone = 0;
inline constexpr u32 kPadLeft = 1;  ///< output column c shows rectified column c - D
inline constexpr u32 kPadRight = 2;

constexpr u16 EffectivePadding(u32 padMode, u16 padColumns) {
  return padMode == kPadNone ? 0 : padColumns;
}

inline constexpr int kRemapWeightBits = 10;
inline constexpr int kRemapWeightOne = 1 << kRemapWeightBits;

/// Three arrays, indexed like the output. A position outside the source gets all zeros, and so
/// shows the source's pixel (1, 1).
template <typename Index, typename Weight>
struct RemapArrays {
  Index* topLeftIndex;  ///< of the four source pixels
  Weight* leftWeight;   ///< 0 to `kRemapWeightOne`
  Weight* topWeight;

  /// The entries from `index` on.
  RemapArrays From(size_t index) const {
    return {topLeftIndex + index, leftWeight + index, topWeight + index};
  }
  RemapArrays<const Index, const Weight> Const() const {
    return {topLeftIndex, leftWeight, topWeight};
  }
};
using RemapLut = RemapArrays<u32, u16>;
using ConstRemapLut = RemapArrays<const u32, const u16>;

/// A table of `count` entries in the `kRemapEntryBytes` x `count` bytes at `storage`.
RemapLut RemapLutAt(u8* storage, size_t count);

/// All that decides an entry.
struct RemapGeometry {
  Mat3 homography;  ///< rectified pixel to undistorted grid
  const UndistortMap* map;
  int mapW, mapH;
  int srcW, srcH;

  const UndistortMap* Entry(int x, int y) const {
    return map + kMapEntryValues * (Area(mapW, y) + x);
  }
};

/// The homogeneous image of the first pixel of a row. Those to its right are reached by adding the
/// homography's first column.
constexpr Vec3 RowStartOf(const Mat3& h, int x, int y) {
  return {h[0] * x + h[1] * y + h[2], h[3] * x + h[4] * y + h[5], h[6] * x + h[7] * y + h[8]};
}

/// Writes `count` entries for the rectified pixels from (x, y) to the right. A position beyond the
/// grid takes the map's border value; one in the source's last row or column is outside.
void BuildRemapRow(RemapLut entries, const RemapGeometry& geometry, int x, int y, int count);

/// Where the entries of a table go.
struct RemapLayout {
  /// With `kPadRight` and the registry's `paddingSide`, only the padding columns of `rect` count.
  RemapLayout(u16 outW, u32 padMode, u16 padColumns, const u16 rect[4]);

  WarpRegion region;  ///< in output columns
  int stride;
  int shift;  ///< output column minus rectified column
};

/// Writes the entries of `rect`, in rows of `outW` plus the padding.
void Rect_RemapLut_Build(u32* topLeftIndex, u16* leftWeight, u16* topWeight, u16 srcW, u16 srcH,
                         u16 mapW, u16 mapH, u16 outW, u32 padMode, u16 padColumns, const f64 H[9],
                         const UndistortMap* map, const u16 rect[4]);

/// The loop of every table builder. `buildRow` is `BuildRemapRow` or a twin of it.
void BuildRemapLut(RemapLut lut, const RemapGeometry& geometry, const RemapLayout& layout,
                   decltype(BuildRemapRow)& buildRow, Threading threading);

}  // namespace rq
