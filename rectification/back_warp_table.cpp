#include "rectification/back_warp_table.h"

#include <algorithm>
#include <cstring>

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
    cells.Store((x - cells.column) * scale, entries.fracX + i);
    cells.Store((y - cells.row) * scale, entries.fracY + i);
    cells.Store(hn::Set(d, kBackWarpOutside), entries.outside + i);
  });
  // So far the flags mark the usable entries.
  for (int i = 0; i < count; ++i) entries.outside[i] ^= kBackWarpOutside;
}

/// Collects each entry's two upper and two lower neighbours into a word each, the left one low.
/// An outside entry gets no values.
void GatherPairs(u32* HWY_RESTRICT upper, u32* HWY_RESTRICT lower, const u16* in, int W,
                 ConstBackWarpLut entries, int count) {
  for (int i = 0; i < count; ++i) {
    if (entries.outside[i]) {
      upper[i] = lower[i] = kDispNone;
    } else {
      std::memcpy(upper + i, in + entries.srcIndex[i], sizeof(u32));
      std::memcpy(lower + i, in + entries.srcIndex[i] + W, sizeof(u32));
    }
  }
}

void BlendPairs(u16* HWY_RESTRICT out, const u32* upper, const u32* lower, ConstBackWarpLut entries,
                int count) {
  const auto mix = [](u32 from, u32 to, u32 fraction) {
    return from * kFractionOne + fraction * (to - from);
  };
  for (int i = 0; i < count; ++i) {
    const u32 a = upper[i] & 0xFFFF, b = upper[i] >> 16;
    const u32 c = lower[i] & 0xFFFF, d = lower[i] >> 16;
    const u32 sum = mix(mix(a, b, entries.fracX[i]), mix(c, d, entries.fracX[i]), entries.fracY[i]);
    const bool gap = (a == kDispNone) | (b == kDispNone) | (c == kDispNone) | (d == kDispNone);
    out[i] = gap ? a : (sum + Square(kFractionOne) / 2) >> 2 * kBackWarpFractionBits;
  }
}

}  // namespace

BackWarpLut BackWarpLutAt(u8* storage, size_t count) {
  u16* const fractions = reinterpret_cast<u16*>(storage + count * sizeof(u32));
  return {reinterpret_cast<u32*>(storage), fractions, fractions + count,
          reinterpret_cast<u8*>(fractions + 2 * count)};
}

void BuildBackWarpRow(BackWarpLut entries, const f64* positions, int count, const Mat3& toRectified,
                      int W, int H) {
  if (toRectified == kIdentity3) {
    WriteEntries(entries, positions, count, W, H, [](auto, auto&, auto&) {});
    return;
  }
  WriteEntries(entries, positions, count, W, H, [m = toRectified](auto d, auto& x, auto& y) {
    const auto row = [&](int first) {
      return hn::Set(d, m[first]) * x + hn::Set(d, m[first + 1]) * y + hn::Set(d, m[first + 2]);
    };
    const auto u = row(0), v = row(3), w = row(6);
    x = u / w;
    y = v / w;
  });
}

void Rect_BackWarpRows_Worker(u16* out, const u16* in, int W, ConstBackWarpLut entries, int count) {
  for (int first = 0; first < count; first += kWarpSpan) {
    const int span = std::min(kWarpSpan, count - first);
    HWY_ALIGN u32 upper[kWarpSpan], lower[kWarpSpan];
    GatherPairs(upper, lower, in, W, entries.From(first), span);
    BlendPairs(out + first, upper, lower, entries.From(first), span);
  }
}

}  // namespace rq
