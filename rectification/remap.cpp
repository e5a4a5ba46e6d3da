/*
 * Turns table entries into pixels: an entry names a 2 x 2 cell of the source and the weights of
 * its left column and top row. `RemapPlanes` does this for a vector of pixels at a time, and the
 * row and plane forms lead to it. Over a plane, table and output share one stride, so one offset
 * serves both.
 */
#include "rectification/remap.h"

#include "rectification/source_cell.h"

namespace rq {

namespace {

template <int kPlanes>
void RemapPlanes(u8* const* out, const ConstPlane8* src, ConstRemapLut entries, int count) {
  ForEachVector<u32>(count, [=](auto d, int i) {
    using Quads = SourceQuads<decltype(d)>;
    const auto one = hn::Set(d, kRemapWeightOne);
    // The right and bottom weights are what the stored ones leave of one: at x = 10.25 in column
    // 10, left is 0.75 and right 0.25 of `kRemapWeightOne`.
    const auto right = one - LoadWidened(d, entries.leftWeight + i);
    const auto bottom = one - LoadWidened(d, entries.topWeight + i);
    // The planes share their indices, so one test serves them all.
    const bool run = Quads::Consecutive(d, entries.topLeftIndex + i);
    for (int p = 0; p < kPlanes; ++p) {
      const Quads quads(d, src[p], entries.topLeftIndex + i, run);
      StoreAs(quads.template Mix<kRemapWeightBits>(right, bottom), d, out[p] + i);
    }
  });
}

}  // namespace

void RemapRow(u8* out, ConstPlane8 src, ConstRemapLut entries, int count) {
  RemapPlanes<1>(&out, &src, entries, count);
}

void RemapPlanesRow(u8* const* out, const ConstPlane8* src, int planes, ConstRemapLut entries,
                    int count) {
  // Turns the count into a compile-time constant for the inner loop; 0 planes write nothing.
  switch (planes) {
    case 1:
      return RemapPlanes<1>(out, src, entries, count);
    case 2:
      return RemapPlanes<2>(out, src, entries, count);
    case kColourPlanes:
      return RemapPlanes<kColourPlanes>(out, src, entries, count);
    default:
      return;
  }
}

void Rect_Remap8u(u8* out, const u8* src, const u32* topLeftIndex, const u16* leftWeight,
                  const u16* topWeight, u16 srcW, u16 srcH, u16 outStride, u16 /*outH*/,
                  const u16 rect[4]) {
  RemapPlane(out, {src, srcW, srcH}, {topLeftIndex, leftWeight, topWeight}, outStride,
             WarpRegion::Of(rect), Threading::kParallel);
}

void RemapPlane(u8* out, ConstPlane8 src, ConstRemapLut lut, int outStride,
                const WarpRegion& region, Threading threading) {
  const auto remapRow = [&](int y) {
    const size_t start = region.RowStart(y, outStride);
    RemapRow(out + start, src, lut.From(start), region.Width());
  };
  ForEachRowOf(region, remapRow, threading);
}

}  // namespace rq
