/*
 * Applies remap tables on the calling thread and builds them, either there or in parallel in
 * 16-bit sixteenths of a pixel. Both builders pass a homography, a distortion map and a row
 * function to the shared `BuildRemapLut`. The fixed-point one scales the homography first, so that
 * its row function divides straight into sixteenths. Each pixel gets a source index and two
 * weights, which the remap takes as its input.
 */
#include "rectification/variants/remap_forms.h"

namespace rq {
namespace {

constexpr int kFixedBits = 4;
constexpr int kFixedOne = 1 << kFixedBits;

u16 ToFixedWord(f64 sixteenths) { return static_cast<u16>(SaturateCast<u32>(sixteenths)); }

/// A fixed-point coordinate along an axis of `size` pixels.
struct FixedCell {
  // `inside` means that a next pixel exists: with size 4, position 37 is below 48 and gives first
  // 2, second 3, fraction 5. From 48 on both ends are pixel 3, so `Lerp` yields that pixel's value
  // whatever the fraction. A size of 4096 would wrap the limit to 0 and leave no position inside.
  FixedCell(u16 position, int size)
      : inside(position < static_cast<u16>(kFixedOne * size) - kFixedOne),
        first(inside ? position >> kFixedBits : size - 1),
        second(inside ? first + 1 : first),
        fraction(position - kFixedOne * first) {}

  u16 Lerp(u16 from, u16 to) const {
    return static_cast<u16>(from + ((fraction * (to - from) + kFixedOne / 2) >> kFixedBits));
  }
  // The division comes first, so opposite weights add up to `kRemapWeightOne` only if that is a
  // multiple of 16.
  u16 FirstWeight() const { return (kFixedOne - fraction) * (kRemapWeightOne / kFixedOne); }

  bool inside;
  int first, second;
  int fraction;
};

u16 LookUpFixed(const RemapGeometry& geometry, const FixedCell& column, const FixedCell& row,
                int axis) {
  const auto down = [&](int x) {
    return row.Lerp(ToFixedWord(geometry.Entry(x, row.first)[axis]),
                    ToFixedWord(geometry.Entry(x, row.second)[axis]));
  };
  return column.Lerp(down(column.first), down(column.second)) + 1;
}

/// `BuildRemapRow` for a homography and a map that give sixteenths.
void Rect_RemapLut_Fixed16Rows(RemapLut entries, const RemapGeometry& geometry, int x, int y,
                               int count) {
  const Mat3& h = geometry.homography;
  Vec3 at = RowStartOf(h, x, y);
  for (int i = 0; i < count; ++i) {
    const FixedCell column(ToFixedWord(at[0] / at[2]), geometry.mapW);
    const FixedCell row(ToFixedWord(at[1] / at[2]), geometry.mapH);
    const FixedCell sourceX(LookUpFixed(geometry, column, row, 0), geometry.srcW);
    const FixedCell sourceY(LookUpFixed(geometry, column, row, 1), geometry.srcH);
    // Both cells need a next pixel in the source; otherwise index and weights are 0, which keeps
    // the index within the image.
    const bool usable = sourceX.inside && sourceY.inside;
    entries.topLeftIndex[i] = usable ? sourceY.first * geometry.srcW + sourceX.first : 0;
    entries.leftWeight[i] = usable ? sourceX.FirstWeight() : 0;
    entries.topWeight[i] = usable ? sourceY.FirstWeight() : 0;
    // One pixel to the right adds the homography's first column, which saves a full product.
    at = {at[0] + h[0], at[1] + h[3], at[2] + h[6]};
  }
}

}  // namespace

void Rect_Remap8uSerial(u8* out, const u8* src, const u32* topLeftIndex, const u16* leftWeight,
                        const u16* topWeight, u16 srcW, u16 srcH, u16 outStride, u16 /*outH*/,
                        const u16 rect[4]) {
  RemapPlane(out, {src, srcW, srcH}, {topLeftIndex, leftWeight, topWeight}, outStride,
             WarpRegion::Of(rect), Threading::kSerial);
}

void Rect_RemapLut_BuildSerial(u32* topLeftIndex, u16* leftWeight, u16* topWeight, u16 srcW,
                               u16 srcH, u16 mapW, u16 mapH, u16 outW, u32 /*reserved*/,
                               u32 padMode, u16 padColumns, const f64 H[9], const UndistortMap* map,
                               const u16 rect[4]) {
  const u32 mode = padColumns == 0 ? kPadNone : padMode;
  if (mode > kPadRight) return;
  BuildRemapLut({topLeftIndex, leftWeight, topWeight}, {Load<Mat3>(H), map, mapW, mapH, srcW, srcH},
                {outW, mode, padColumns, rect}, BuildRemapRow, Threading::kSerial);
}

void Rect_RemapLut_BuildFixed16(u32* topLeftIndex, u16* leftWeight, u16* topWeight, u16 srcW,
                                u16 srcH, u16 mapW, u16 mapH, u16 outW, u32 /*reserved*/,
                                u32 padMode, u16 padColumns, const f64 H[9],
                                const UndistortMap* map, const u16 rect[4]) {
  // Only the first two rows are scaled, so the divisor stays as it was: map position (10, 5) comes
  // out as (160, 80).
  const Mat3 toFixed = Product({kFixedOne, 0, 0, 0, kFixedOne, 0, 0, 0, 1}, Load<Mat3>(H));
  BuildRemapLut({topLeftIndex, leftWeight, topWeight}, {toFixed, map, mapW, mapH, srcW, srcH},
                {outW, padMode, padColumns, rect}, Rect_RemapLut_Fixed16Rows, Threading::kParallel);
}

}  // namespace rq
