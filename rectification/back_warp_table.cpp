/*
 * Builds the rows of a back-warp table and resamples disparities through them. `BuildBackWarpRow`
 * turns each position into the index of its top-left source pixel, two fractions and an outside
 * flag. `Rect_BackWarpRows_Worker` later reads the same four arrays and needs neither the
 * positions nor the homography.
 */
#include "rectification/back_warp_table.h"

#include "base/disparity.h"
#include "base/simd.h"
#include "rectification/source_cell.h"

namespace rq {
namespace {

constexpr int kFractionOne = 1 << kBackWarpFractionBits;

/// `transform(d, x, y)` carries a vector of positions into the rectified frame.
template <typename Transform>
void WriteEntries(BackWarpLut entries, const f64* positions, int count, int W, int H,
                  Transform transform) {
  ForEachVector<f64>(count, [=](auto d, int i) {
    hn::Vec<decltype(d)> x, y;
    hn::LoadInterleaved2(d, positions + kMapEntryValues * i, x, y);
    transform(d, x, y);
    const SourceCells cells(d, x, y, W, H);
    const auto scale = hn::Set(d, kFractionOne);
    cells.Store(cells.index, entries.srcIndex + i);
    // The distance from the cell's left column, in 1/256: x = 10.75 lies in column 10 and stores
    // 192.
    cells.Store((x - cells.column) * scale, entries.fracX + i);
    cells.Store((y - cells.row) * scale, entries.fracY + i);
    StoreTruncated(hn::IfThenZeroElse(cells.usable, hn::Set(d, kBackWarpOutside)), d,
                   entries.outside + i);
  });
}

}  // namespace

BackWarpLut BackWarpLutAt(u8* storage, size_t count) {
  // The widest type comes first, so storage aligned for u32 suits all four arrays at any count.
  // For 640 entries they start at bytes 0, 2560, 3840 and 5120.
  u16* const fractions = reinterpret_cast<u16*>(storage + count * sizeof(u32));
  return {reinterpret_cast<u32*>(storage), fractions, fractions + count,
          reinterpret_cast<u8*>(fractions + 2 * count)};
}

void BuildBackWarpRow(BackWarpLut entries, const f64* positions, int count, const Mat3& toRectified,
                      int W, int H) {
  // The identity would leave every position as it is, so the products and the division are
  // skipped.
  if (toRectified == kIdentity3) {
    WriteEntries(entries, positions, count, W, H, [](auto, auto&, auto&) {});
    return;
  }
  WriteEntries(entries, positions, count, W, H, [m = toRectified](auto d, auto& x, auto& y) {
    const auto row = [&](int first) {
      return hn::Set(d, m[first]) * x + hn::Set(d, m[first + 1]) * y + hn::Set(d, m[first + 2]);
    };
    // All three sums must be taken before x is overwritten, as each one reads the old x and y.
    const auto u = row(0), v = row(3), w = row(6);
    x = u / w;
    y = v / w;
  });
}

void Rect_BackWarpRows_Worker(u16* out, ConstPlane16 in, ConstBackWarpLut entries, int count) {
  ForEachVector<u32>(count, [=](auto d, int i) {
    const auto none = hn::Set(d, kDispNone);
    const auto usable = LoadWidened(d, entries.outside + i) == hn::Zero(d);
    // Outside entries point at the first four pixels, which a map without usable entries may lack.
    if (hn::AllFalse(d, usable)) return StoreAs(none, d, out + i);
    const SourceQuads quads(d, in, entries.srcIndex + i);
    // `kDispNone` is a marker, and blending it would invent a disparity. With 100 on the left, 104
    // on the right and fractions 192 and 0, the mean is 103; if a right neighbour is missing, the
    // result is 100.
    const auto gap = hn::Or(hn::Or(quads.topLeft == none, quads.topRight == none),
                            hn::Or(quads.bottomLeft == none, quads.bottomRight == none));
    const auto mean = quads.template Mix<kBackWarpFractionBits>(LoadWidened(d, entries.fracX + i),
                                                                LoadWidened(d, entries.fracY + i));
    StoreAs(hn::IfThenElse(usable, hn::IfThenElse(gap, quads.topLeft, mean), none), d, out + i);
  });
}

}  // namespace rq
