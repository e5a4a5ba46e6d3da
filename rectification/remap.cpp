#include "rectification/remap.h"

#include <algorithm>
#include <cstring>

#include "base/simd.h"

namespace rq {
namespace {

/// Collects the four source pixels of each entry into one word: from the lowest byte up, top left,
/// top right, bottom left, bottom right.
void GatherQuads(u32* HWY_RESTRICT quads, const u8* src, int srcW, const u32* indices, int count) {
  const auto pair = [](const u8* left) {
    u16 both;
    std::memcpy(&both, left, sizeof both);
    return u32{both};
  };
  const u8* const below = src + srcW;
  for (int i = 0; i < count; ++i)
    quads[i] = pair(src + indices[i]) | pair(below + indices[i]) << 16;
}

void BlendQuads(u8* out, const u32* quads, ConstRemapLut entries, int count) {
  ForEachVector<i32>(count, [=](auto d, int i) {
    const hn::RebindToUnsigned<decltype(d)> words;
    const hn::Rebind<u8, decltype(d)> bytes;
    const auto quad = hn::LoadU(words, quads + i);
    const auto pixel = [&](auto shifted) { return hn::BitCast(d, shifted & hn::Set(words, 0xFF)); };
    const auto mix = [](auto first, auto second, auto weight) {
      return weight * (first - second) + hn::ShiftLeft<kRemapWeightBits>(second);
    };
    const auto left = LoadWidened(d, entries.leftWeight + i);
    const auto top = LoadWidened(d, entries.topWeight + i);
    const auto upper = mix(pixel(quad), pixel(hn::ShiftRight<8>(quad)), left);
    const auto lower = mix(pixel(hn::ShiftRight<16>(quad)), pixel(hn::ShiftRight<24>(quad)), left);
    const auto sum = mix(upper, lower, top) + hn::Set(d, Square(kRemapWeightOne) / 2);
    hn::StoreU(hn::DemoteTo(bytes, hn::ShiftRight<2 * kRemapWeightBits>(sum)), bytes, out + i);
  });
}

}  // namespace

void RemapRow(u8* out, const u8* src, int srcW, ConstRemapLut entries, int count) {
  for (int first = 0; first < count; first += kWarpSpan) {
    const int span = std::min(kWarpSpan, count - first);
    HWY_ALIGN u32 quads[kWarpSpan];
    GatherQuads(quads, src, srcW, entries.topLeftIndex + first, span);
    BlendQuads(out + first, quads, entries.From(first), span);
  }
}

void Rect_Remap8u(u8* out, const u8* src, const u32* topLeftIndex, const u16* leftWeight,
                  const u16* topWeight, u16 srcW, u16 /*srcH*/, u16 outStride, u16 /*outH*/,
                  const u16 rect[4]) {
  RemapPlane(out, src, srcW, {topLeftIndex, leftWeight, topWeight}, outStride, WarpRegion::Of(rect),
             Threading::kParallel);
}

void RemapPlane(u8* out, const u8* src, int srcW, ConstRemapLut lut, int outStride,
                const WarpRegion& region, Threading threading) {
  const auto remapRow = [&](int y) {
    const size_t start = region.RowStart(y, outStride);
    RemapRow(out + start, src, srcW, lut.From(start), region.Width());
  };
  ForEachRow(region, remapRow, threading);
}

}  // namespace rq
