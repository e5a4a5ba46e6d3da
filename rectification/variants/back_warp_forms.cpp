/*
 * Offers the back warp in several call forms that differ in record type, in how the area is chosen
 * and in threading. The depth forms derive lens parameters from a camera of the record and hand
 * everything to one core function; those for 464 records first obtain a 512 working form and then
 * take the 512 path. The table forms split the work in two: a builder fills four arrays for a
 * rectangle, and a row function then resamples an image through them. Both steps need the same W,
 * H and rectangle, because the arrays are indexed by position in the full image.
 */
#include "rectification/variants/back_warp_forms.h"

#include <algorithm>

#include "base/disparity.h"
#include "rectification/conversion.h"

namespace rq {
namespace {

void BuildTable(BackWarpLut lut, const f64 M[9], u16 W, u16 H, const UndistortMap* positions,
                const u16 rect[4], Threading threading) {
  const WarpRegion region = WarpRegion::Of(rect);
  const Mat3 toRectified = Load<Mat3>(M);
  const auto buildRow = [&](int y) {
    // One offset serves the table and the map, as both cover the full W-wide image and not just
    // the rectangle. The map holds two values per entry, so entry 1290 begins at value 2580.
    const size_t start = region.RowStart(y, W);
    BuildBackWarpRow(lut.From(start), positions + kMapEntryValues * start, region.Width(),
                     toRectified, W, H);
  };
  ForEachRowOf(region, buildRow, threading);
}

void Resample(u16* out, ConstPlane16 in, ConstBackWarpLut lut, const u16 rect[4],
              Threading threading) {
  const WarpRegion region = WarpRegion::Of(rect);
  const auto resampleRow = [&](int y) {
    // The offset comes from the image width, so it finds the entries only if the table was built
    // with that same width.
    const size_t start = region.RowStart(y, in.width);
    Rect_BackWarpRows_Worker(out + start, in, lut.From(start), region.Width());
  };
  ForEachRowOf(region, resampleRow, threading);
}

}  // namespace

u32 Rect_BackWarpDepthRect(u16* out, const u16* in, u32 camera, const CalibRecord512* record, u16 W,
                           u16 H, const u16 rect[4], u32 padColumns, u32 rebuildMap,
                           u32 rebuildLut) {
  const LensDistortionParams params = LensParamsOf(CameraOf(*record, camera), W, H);
  // `params` is a local, so the pointer to it is valid only until the core returns.
  return Rect_BackWarpDepthCore(out, in, camera, record, W, H, rect, &params, padColumns,
                                rebuildMap, rebuildLut);
}

u32 Rect_BackWarpDepth464Rect(u16* out, const u16* in, u32 camera, const CalibRecord464* record,
                              u16 W, u16 H, const u16 rect[4], u32 padColumns, u32 rebuildMap,
                              u32 rebuildLut) {
  // The code returned by the inner call is passed on as the result.
  return WithWorkingForm(*record, [&](const CalibRecord512* working) {
    return Rect_BackWarpDepthRect(out, in, camera, working, W, H, rect, padColumns, rebuildMap,
                                  rebuildLut);
  });
}

u32 Rect_BackWarpDepthWindows(u16* out, const u16* in, u32 camera, const CalibRecord512* record,
                              u16 W, u16 H, const LensWindows& windows, u32 padColumns,
                              u32 rebuildMap, u32 rebuildLut) {
  const LensDistortionParams params =
      windows.AppliedTo(LensParamsOf(CameraOf(*record, camera), W, H));
  // The windows act through the lens parameters alone; the rectangle is always the whole image.
  return Rect_BackWarpDepthCore(out, in, camera, record, W, H, WholeRect(W, H).data(), &params,
                                padColumns, rebuildMap, rebuildLut);
}

u32 Rect_BackWarpDepth464Windows(u16* out, const u16* in, u32 camera, const CalibRecord464* record,
                                 u16 W, u16 H, const LensWindows& windows, u32 padColumns,
                                 u32 rebuildMap, u32 rebuildLut) {
  return WithWorkingForm(*record, [&](const CalibRecord512* working) {
    return Rect_BackWarpDepthWindows(out, in, camera, working, W, H, windows, padColumns,
                                     rebuildMap, rebuildLut);
  });
}

void Rect_BackWarpLut_Build(u32* srcIndex, u16* fracX, u16* fracY, u8* outside, const f64 M[9],
                            u16 W, u16 H, const UndistortMap* positions, const u16 rect[4]) {
  // The braces fill the table's fields by position. `fracX` and `fracY` have the same type, so
  // swapping them would still compile.
  BuildTable({srcIndex, fracX, fracY, outside}, M, W, H, positions, rect, Threading::kParallel);
}

void Rect_BackWarpLut_BuildProjective(u32* srcIndex, u16* fracX, u16* fracY, u8* outside,
                                      const f64 M[9], u16 W, u16 H, const UndistortMap* positions,
                                      const u16 rect[4]) {
  Rect_BackWarpLut_Build(srcIndex, fracX, fracY, outside, M, W, H, positions, rect);
}

void Rect_BackWarpLut_BuildIdentity(u32* srcIndex, u16* fracX, u16* fracY, u8* outside, u16 W,
                                    u16 H, const UndistortMap* positions, const u16 rect[4]) {
  // The identity leaves each position where the map puts it, so no rectification is applied.
  Rect_BackWarpLut_Build(srcIndex, fracX, fracY, outside, kIdentity3.data(), W, H, positions, rect);
}

void Rect_BackWarpLut_BuildSerial(u32* srcIndex, u16* fracX, u16* fracY, u8* outside,
                                  const f64 M[9], u16 W, u16 H, const UndistortMap* positions,
                                  const u16 rect[4]) {
  BuildTable({srcIndex, fracX, fracY, outside}, M, W, H, positions, rect, Threading::kSerial);
}

void Rect_BackWarpRows(u16* out, const u16* in, const u32* srcIndex, const u16* fracX,
                       const u16* fracY, const u8* outside, u16 W, u16 H, const u16 rect[4]) {
  // Nothing is filled beforehand, unlike in the serial form, so this step gives no value to pixels
  // outside the rectangle.
  Resample(out, {in, W, H}, {srcIndex, fracX, fracY, outside}, rect, Threading::kParallel);
}

void Rect_BackWarpRowsSerial(u16* out, const u16* in, const u32* srcIndex, const u16* fracX,
                             const u16* fracY, const u8* outside, u16 W, u16 H, const u16 rect[4]) {
  // Clears all W x H samples first, so those outside the rectangle end as `kDispNone`. `in` must
  // not overlap `out`, since the fill would erase the input before it is read.
  std::fill_n(out, Area(W, H), kDispNone);
  Resample(out, {in, W, H}, {srcIndex, fracX, fracY, outside}, rect, Threading::kSerial);
}

}  // namespace rq
