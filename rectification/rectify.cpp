/*
 * Works out the lens parameters, output size and rectangle for the public forms of rectification
 * and hands them to the core. The 464 forms convert the record first and then call a 512 form. The
 * padded forms meet in `RenderPadding`, which renders from the raw image and fills the rest from
 * the already rectified one. That copy runs inside the core's row loop if the core can take it
 * along, and otherwise after the core returns.
 */
#include "rectification/rectify.h"

#include <algorithm>

#include "base/plane.h"
#include "rectification/conversion.h"

namespace rq {
namespace {

/// Limits the tables that are built while it lives to the padding columns.
class PaddingOnly {
 public:
  // While this process-wide flag is 1, `RemapLayout` cuts a right-padded region down to the
  // columns from `outW` on. The destructor clears it on every return path, so later rectifications
  // get their full rectangle.
  PaddingOnly() { RectRegistry().paddingSide = 1; }
  PaddingOnly(const PaddingOnly&) = delete;
  PaddingOnly& operator=(const PaddingOnly&) = delete;
  ~PaddingOnly() { RectRegistry().paddingSide = 0; }
};

/// The padded forms take a principal point as it stands, whatever image size it refers to.
LensDistortionParams PaddedLensParams(const CalibCamera512& camera, u16 srcW, u16 srcH) {
  LensDistortionParams params = LensParamsOf(camera, srcW, srcH);
  // One non-zero coordinate is enough, and then both are taken, a 0 included: a stored 5120 gives
  // 320 pixels. Otherwise the centre chosen by `LensParamsOf` stays.
  if (HasPrincipalPoint(camera)) {
    params.centreX = FromSixteenths(camera.principalX16);
    params.centreY = FromSixteenths(camera.principalY16);
  }
  return params;
}

// Chooses the output columns to render. For a width of 640 and 32 padding columns, left padding
// gives columns 0 to 31 and right padding 640 to 671.
WarpRect PaddingRect(u32 padMode, u16 padColumns, u16 width, u16 height) {
  if (padMode == kPadNone) return WholeRect(width, height);
  if (padMode == kPadLeft) return WholeRect(padColumns, height);
  WarpRect rect = WholeRect(width + padColumns, height);
  rect[0] = width;
  return rect;
}

/// Copies the image beside the padding, a row of each plane at a time.
class BesidePadding {
 public:
  // Left padding moves the image right by the padding columns; right padding leaves it at column 0
  // and only widens the stride.
  BesidePadding(u8* out, ConstPlane8 rectified, u32 padMode, u16 padColumns, u32 planes)
      : rectified_(rectified),
        out_(out + (padMode == kPadLeft ? EffectivePadding(padMode, padColumns) : 0)),
        outStride_(rectified.width + EffectivePadding(padMode, padColumns)),
        planes_(planes == kPlanesAll ? kColourPlanes : (planes == kPlanesLuma ? 1 : 0)) {}

  /// Row y of every plane that is copied.
  void CopyRow(int y) const {
    for (int p = 0; p < planes_; ++p) {
      // The planes lie one below the other: row 5 of the third plane of a 480-row image is row
      // 965.
      const int row = p * rectified_.height + y;
      std::copy_n(rectified_.Row(row), rectified_.width, out_ + Area(outStride_, row));
    }
  }

  void CopyAll() const {
    ForEachRowOf({0, rectified_.width, 0, rectified_.height}, [&](int y) { CopyRow(y); });
  }

  /// `CopyRow` for a rectification to run beside its own rows.
  RowsAlongside Alongside() const {
    // The lambda captures nothing, so it converts to a plain function pointer. The object travels
    // as the context and must live until the rectification returns.
    return {[](const void* self, int y) { static_cast<const BesidePadding*>(self)->CopyRow(y); },
            this};
  }

 private:
  ConstPlane8 rectified_;
  u8* out_;
  int outStride_;
  int planes_;
};

u32 RenderPadding(u8* out, const CalibRecord512* record, const u8* raw, ConstPlane8 rectified,
                  u16 srcW, u16 srcH, u32 camera, u32 mapSet, u32 padMode, u16 padColumns,
                  u32 rebuildMap, u32 rebuildLut, u32 planes) {
  // An unknown mode does not say where the image lies, so it is refused before the copy.
  if (padMode > kPadRight) return kRectErrBadArgument;
  const PaddingOnly paddingOnly;
  const LensDistortionParams params = PaddedLensParams(CameraOf(*record, camera), srcW, srcH);
  const WarpRect rect = PaddingRect(padMode, padColumns, rectified.width, rectified.height);
  const BesidePadding beside(out, rectified, padMode, padColumns, planes);
  bool copied = false;
  const u32 code =
      RectifyCoreAlongside(out, record, &params, raw, srcW, srcH, rectified.width, rectified.height,
                           camera, mapSet, padMode, padColumns, rect.data(), rebuildMap, rebuildLut,
                           planes, beside.Alongside(), &copied);
  // `copied` stays false if the core fails, works with a whole table or has no columns to render.
  // Copying last lets the copied pixels win where both write.
  if (!copied) beside.CopyAll();
  return code;
}

}  // namespace

u32 Rect_RectifyImage(u8* out, const CalibRecord512* record, const u8* in, u16 W, u16 H, u32 camera,
                      u32 mapSet, u32 rebuildMap, u32 rebuildLut, u32 planes) {
  const u16 outW = RectRegistry().outputWidth, outH = RectRegistry().outputHeight;
  LensDistortionParams params = LensParamsOf(CameraOf(*record, camera), W, H);
  // The map's grid takes the output size here, whereas `Rect_RectifyImageCrop` keeps the grid from
  // `LensParamsOf`.
  params.mapWidth = outW;
  params.mapHeight = outH;
  return Rect_RectifyCore(out, record, &params, in, W, H, outW, outH, camera, mapSet, kPadNone, 0,
                          WholeRect(outW, outH).data(), rebuildMap, rebuildLut, planes);
}

u32 Rect_RectifyImage464(u8* out, const CalibRecord464* record, const u8* in, u16 W, u16 H,
                         u32 camera, u32 mapSet, u32 rebuildMap, u32 rebuildLut, u32 planes) {
  return WithWorkingForm(*record, [&](const CalibRecord512* working) {
    return Rect_RectifyImageCrop(out, working, in, W, H, RectRegistry().outputWidth,
                                 RectRegistry().outputHeight, camera, mapSet, rebuildMap,
                                 rebuildLut, planes);
  });
}

u32 Rect_RectifyImageCrop(u8* out, const CalibRecord512* record, const u8* in, u16 srcW, u16 srcH,
                          u16 outW, u16 outH, u32 camera, u32 mapSet, u32 rebuildMap,
                          u32 rebuildLut, u32 planes) {
  const LensDistortionParams params = LensParamsOf(CameraOf(*record, camera), srcW, srcH);
  return Rect_RectifyCore(out, record, &params, in, srcW, srcH, outW, outH, camera, mapSet,
                          kPadNone, 0, WholeRect(outW, outH).data(), rebuildMap, rebuildLut,
                          planes);
}

u32 Rect_RectifyPadded(u8* out, const CalibRecord512* record, const u8* raw, const u8* rectified,
                       u16 W, u16 H, u32 camera, u32 mapSet, u32 padMode, u16 padColumns,
                       u32 rebuildMap, u32 rebuildLut, u32 planes) {
  const u16 outW = RectRegistry().outputWidth, outH = RectRegistry().outputHeight;
  const CalibCamera512& block = CameraOf(*record, camera);
  // The map's grid comes from the record's image size, so that must equal the output size. A
  // mismatch returns before anything is rendered or copied.
  if (block.imageWidth != outW || block.imageHeight != outH) return kRectErrBadSize;
  return RenderPadding(out, record, raw, {rectified, outW, outH}, W, H, camera, mapSet, padMode,
                       padColumns, rebuildMap, rebuildLut, planes);
}

u32 Rect_RectifyPadded464(u8* out, const CalibRecord464* record, const u8* raw, const u8* rectified,
                          u16 W, u16 H, u32 camera, u32 mapSet, u32 padMode, u16 padColumns,
                          u32 rebuildMap, u32 rebuildLut, u32 planes) {
  return WithWorkingForm(*record, [&](const CalibRecord512* working) {
    return Rect_RectifyPadded(out, working, raw, rectified, W, H, camera, mapSet, padMode,
                              padColumns, rebuildMap, rebuildLut, planes);
  });
}

u32 Rect_RectifyPaddedCrop(u8* out, const CalibRecord512* record, const u8* raw,
                           const u8* rectified, u16 srcW, u16 srcH, u16 outW, u16 outH, u32 camera,
                           u32 mapSet, u32 padMode, u16 padColumns, u32 rebuildMap, u32 rebuildLut,
                           u32 planes) {
  // Zero columns become `kPadNone`, which selects the whole image instead of an empty rectangle.
  // For `kPlanesChroma` nothing is copied over it, so the rendered planes remain.
  return RenderPadding(out, record, raw, {rectified, outW, outH}, srcW, srcH, camera, mapSet,
                       padColumns == 0 ? kPadNone : padMode, padColumns, rebuildMap, rebuildLut,
                       planes);
}

}  // namespace rq
