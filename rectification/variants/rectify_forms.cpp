/*
 * Turns different sets of caller arguments into calls of `Rect_RectifyCore`, which does the warp.
 * Each path settles the lens parameters, the output size, the padding and the region to write.
 * Forms without an output size of their own read it from the registry, so it must be set there
 * beforehand. The 464 forms convert the record and then call their 512 counterparts, and
 * `Rect_UndistortImage` makes up a record from bare lens data.
 */
#include "rectification/variants/rectify_forms.h"

#include <algorithm>

#include "rectification/conversion.h"

namespace rq {
namespace {

LensDistortionParams WindowedParams(const CalibRecord512& record, u32 camera, u16 W, u16 H,
                                    const LensWindows& windows) {
  const LensDistortionParams params = LensParamsOf(CameraOf(record, camera), W, H);
  // Windows apply to camera 1 only; for camera 2 the argument is ignored and the parameters from
  // its own block stay.
  return camera == kCamera1 ? windows.AppliedTo(params) : params;
}

}  // namespace

u32 Rect_RectifyImageWindows(u8* out, const CalibRecord512* record, const u8* in, u16 W, u16 H,
                             const LensWindows& windows, u32 camera, u32 mapSet, u32 rebuildMap,
                             u32 rebuildLut, u32 planes) {
  const RectMapRegistry& plan = RectRegistry();
  const LensDistortionParams params = WindowedParams(*record, camera, W, H, windows);
  // Without padding the region is exactly the registered output, so the width passed as output and
  // the width of the region agree.
  return Rect_RectifyCore(
      out, record, &params, in, W, H, plan.outputWidth, plan.outputHeight, camera, mapSet, kPadNone,
      0, WholeRect(plan.outputWidth, plan.outputHeight).data(), rebuildMap, rebuildLut, planes);
}

u32 Rect_RectifyImage464Windows(u8* out, const CalibRecord464* record, const u8* in, u16 W, u16 H,
                                const LensWindows& windows, u32 camera, u32 mapSet, u32 rebuildMap,
                                u32 rebuildLut, u32 planes) {
  return WithWorkingForm(*record, [&](const CalibRecord512* working) {
    return Rect_RectifyImageWindows(out, working, in, W, H, windows, camera, mapSet, rebuildMap,
                                    rebuildLut, planes);
  });
}

u32 Rect_RectifyImageRect(u8* out, const CalibRecord512* record, const u8* in, u16 W, u16 H,
                          u32 camera, u32 mapSet, const u16 rect[4], u32 rebuildMap, u32 rebuildLut,
                          u32 planes) {
  // The region goes on unchanged; only the output size is filled in from the registry. The warp
  // itself is set up in `Rect_RectifyImageCropRect`, so a change there reaches this form too.
  return Rect_RectifyImageCropRect(out, record, in, W, H, RectRegistry().outputWidth,
                                   RectRegistry().outputHeight, camera, mapSet, rect, rebuildMap,
                                   rebuildLut, planes);
}

u32 Rect_RectifyImage464Rect(u8* out, const CalibRecord464* record, const u8* in, u16 W, u16 H,
                             u32 camera, u32 mapSet, const u16 rect[4], u32 rebuildMap,
                             u32 rebuildLut, u32 planes) {
  return WithWorkingForm(*record, [&](const CalibRecord512* working) {
    return Rect_RectifyImageRect(out, working, in, W, H, camera, mapSet, rect, rebuildMap,
                                 rebuildLut, planes);
  });
}

u32 Rect_RectifyImagePad(u8* out, const CalibRecord512* record, const u8* in, u16 W, u16 H,
                         u32 camera, u32 mapSet, u32 padMode, u16 padColumns, u32 rebuildMap,
                         u32 rebuildLut, u32 planes) {
  const CalibCamera512& block = CameraOf(*record, camera);
  // Windows that start at 0 and span the full sensor and the full W x H frame crop nothing, which
  // lets the plain padded form share the path of the windowed one.
  const LensWindows whole{0, 0, block.sensorWidth, block.sensorHeight, 0, 0, W, H};
  return Rect_RectifyImageWindowsPad(out, record, in, W, H, whole, camera, mapSet, padMode,
                                     padColumns, rebuildMap, rebuildLut, planes);
}

u32 Rect_RectifyImage464Pad(u8* out, const CalibRecord464* record, const u8* in, u16 W, u16 H,
                            u32 camera, u32 mapSet, u32 padMode, u16 padColumns, u32 rebuildMap,
                            u32 rebuildLut, u32 planes) {
  return WithWorkingForm(*record, [&](const CalibRecord512* working) {
    return Rect_RectifyImagePad(out, working, in, W, H, camera, mapSet, padMode, padColumns,
                                rebuildMap, rebuildLut, planes);
  });
}

u32 Rect_RectifyImageWindowsPad(u8* out, const CalibRecord512* record, const u8* in, u16 W, u16 H,
                                const LensWindows& windows, u32 camera, u32 mapSet, u32 padMode,
                                u16 padColumns, u32 rebuildMap, u32 rebuildLut, u32 planes) {
  const RectMapRegistry& plan = RectRegistry();
  const LensDistortionParams params = WindowedParams(*record, camera, W, H, windows);
  // The region's width is the lens map's width plus the padding in effect, while its height is the
  // registered output's. With a map width of 1000 and 64 effective columns it spans 1064. The
  // windows do not alter `mapWidth`, so they have no influence on the region.
  const WarpRect rect =
      WholeRect(params.mapWidth + EffectivePadding(padMode, padColumns), plan.outputHeight);
  return Rect_RectifyCore(out, record, &params, in, W, H, plan.outputWidth, plan.outputHeight,
                          camera, mapSet, padMode, padColumns, rect.data(), rebuildMap, rebuildLut,
                          planes);
}

u32 Rect_RectifyImage464WindowsPad(u8* out, const CalibRecord464* record, const u8* in, u16 W,
                                   u16 H, const LensWindows& windows, u32 camera, u32 mapSet,
                                   u32 padMode, u16 padColumns, u32 rebuildMap, u32 rebuildLut,
                                   u32 planes) {
  return WithWorkingForm(*record, [&](const CalibRecord512* working) {
    return Rect_RectifyImageWindowsPad(out, working, in, W, H, windows, camera, mapSet, padMode,
                                       padColumns, rebuildMap, rebuildLut, planes);
  });
}

u32 Rect_RectifyImageCropRect(u8* out, const CalibRecord512* record, const u8* in, u16 srcW,
                              u16 srcH, u16 outW, u16 outH, u32 camera, u32 mapSet,
                              const u16 rect[4], u32 rebuildMap, u32 rebuildLut, u32 planes) {
  // The lens parameters follow the source size, not the output size; `outW` and `outH` go only to
  // the core. `rect` is passed on without being compared with them.
  const LensDistortionParams params = LensParamsOf(CameraOf(*record, camera), srcW, srcH);
  return Rect_RectifyCore(out, record, &params, in, srcW, srcH, outW, outH, camera, mapSet,
                          kPadNone, 0, rect, rebuildMap, rebuildLut, planes);
}

u32 Rect_RectifyImageSized(u8* out, const CalibRecord512* record, const u8* in, u16 W, u16 H,
                           u16 outW, u16 outH, u32 camera, u32 mapSet, u32 padMode, u16 padColumns,
                           u32 rebuildMap, u32 rebuildLut, u32 planes) {
  const LensDistortionParams params = LensParamsOf(CameraOf(*record, camera), W, H);
  // Here the width starts from the caller's `outW`, not from the lens map: 640 with 32 effective
  // padding columns gives a region 672 wide. `EffectivePadding` takes the mode as well as the
  // count, so the sum must use its result and not `padColumns` itself.
  const WarpRect rect = WholeRect(outW + EffectivePadding(padMode, padColumns), outH);
  return Rect_RectifyCore(out, record, &params, in, W, H, outW, outH, camera, mapSet, padMode,
                          padColumns, rect.data(), rebuildMap, rebuildLut, planes);
}

u32 Rect_UndistortImage(u8* out, const u8* in, u16 W, u16 H, u16 sensorWidth, u16 sensorHeight,
                        u16 mapW, u16 mapH, u16 tableCount, const i16* heights, const i16* percents,
                        u16 centreX, u16 centreY, f32 pixelPitch) {
  // Starts as all zeros, and only camera 1 is filled in below. The core must therefore be called
  // with `kCamera1`, as camera 2 stays empty.
  CalibRecord512 record{};
  CalibCamera512& camera = record.camera1;
  // The identity makes the rectified frame coincide with the undistorted grid, so that only the
  // lens model moves pixels.
  camera.rectHomography = Narrowed(kIdentity3);
  camera.refWidth = W;
  camera.refHeight = H;
  camera.imageWidth = mapW;
  camera.imageHeight = mapH;
  camera.sensorWidth = sensorWidth;
  camera.sensorHeight = sensorHeight;
  camera.pixelPitch = pixelPitch;
  camera.distortionCount = tableCount;
  // The copy stops at the slots the block has, however long the caller's table is; with fewer
  // pairs, the remaining slots keep their zeros.
  const int pairs = std::min<int>(tableCount, kDistortionSlots);
  std::copy_n(heights, pairs, camera.distortionHeights.begin());
  std::copy_n(percents, pairs, camera.distortionPercent.begin());

  // This reads the camera block, so it has to follow the assignments above. The centre is replaced
  // afterwards, because the block was given none.
  LensDistortionParams params = LensParamsOf(camera, W, H);
  // Only a pair of zeros means that no centre was given; (0, 100) is used as it stands. The
  // default is the middle of the pixel grid: 640 x 480 gives (319.5, 239.5), halfway between the
  // first and the last pixel index on each axis.
  const bool centred = centreX == 0 && centreY == 0;
  params.centreX = centred ? (W - 1) * 0.5 : centreX;
  params.centreY = centred ? (H - 1) * 0.5 : centreY;
  const u16 outW = RectRegistry().outputWidth, outH = RectRegistry().outputHeight;
  // Map and table are both rebuilt on each call, since this lens comes from the arguments and
  // results kept from another call may belong to a different one.
  return Rect_RectifyCore(out, &record, &params, in, W, H, outW, outH, kCamera1, kMapSetKept,
                          kPadNone, 0, WholeRect(outW, outH).data(), kRebuild, kRebuild,
                          kPlanesLuma);
}

}  // namespace rq
