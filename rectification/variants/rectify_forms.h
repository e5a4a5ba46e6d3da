// Rectifications with windows, a region or padding of the caller's choice. Arguments and results
// are those of rectification/rectify.h; without a size of its own the output has the registry's.
#pragma once

#include "rectification/rectify.h"
#include "rectification/variants/lens_windows.h"

namespace rq {

/// Camera 1 is seen through `windows`; camera 2 ignores them.
u32 Rect_RectifyImageWindows(u8* out, const CalibRecord512* record, const u8* in, u16 W, u16 H,
                             const LensWindows& windows, u32 camera, u32 mapSet, u32 rebuildMap,
                             u32 rebuildLut, u32 planes);
u32 Rect_RectifyImage464Windows(u8* out, const CalibRecord464* record, const u8* in, u16 W, u16 H,
                                const LensWindows& windows, u32 camera, u32 mapSet, u32 rebuildMap,
                                u32 rebuildLut, u32 planes);

/// Writes only `rect`.
u32 Rect_RectifyImageRect(u8* out, const CalibRecord512* record, const u8* in, u16 W, u16 H,
                          u32 camera, u32 mapSet, const u16 rect[4], u32 rebuildMap, u32 rebuildLut,
                          u32 planes);
u32 Rect_RectifyImage464Rect(u8* out, const CalibRecord464* record, const u8* in, u16 W, u16 H,
                             u32 camera, u32 mapSet, const u16 rect[4], u32 rebuildMap,
                             u32 rebuildLut, u32 planes);

/// Renders the image and its padding columns.
u32 Rect_RectifyImagePad(u8* out, const CalibRecord512* record, const u8* in, u16 W, u16 H,
                         u32 camera, u32 mapSet, u32 padMode, u16 padColumns, u32 rebuildMap,
                         u32 rebuildLut, u32 planes);
u32 Rect_RectifyImage464Pad(u8* out, const CalibRecord464* record, const u8* in, u16 W, u16 H,
                            u32 camera, u32 mapSet, u32 padMode, u16 padColumns, u32 rebuildMap,
                            u32 rebuildLut, u32 planes);

/// The same through `windows`.
u32 Rect_RectifyImageWindowsPad(u8* out, const CalibRecord512* record, const u8* in, u16 W, u16 H,
                                const LensWindows& windows, u32 camera, u32 mapSet, u32 padMode,
                                u16 padColumns, u32 rebuildMap, u32 rebuildLut, u32 planes);
u32 Rect_RectifyImage464WindowsPad(u8* out, const CalibRecord464* record, const u8* in, u16 W,
                                   u16 H, const LensWindows& windows, u32 camera, u32 mapSet,
                                   u32 padMode, u16 padColumns, u32 rebuildMap, u32 rebuildLut,
                                   u32 planes);

/// Writes only `rect` of an output of the given size.
u32 Rect_RectifyImageCropRect(u8* out, const CalibRecord512* record, const u8* in, u16 srcW,
                              u16 srcH, u16 outW, u16 outH, u32 camera, u32 mapSet,
                              const u16 rect[4], u32 rebuildMap, u32 rebuildLut, u32 planes);

/// Renders an output of the given size and its padding columns.
u32 Rect_RectifyImageSized(u8* out, const CalibRecord512* record, const u8* in, u16 W, u16 H,
                           u16 outW, u16 outH, u32 camera, u32 mapSet, u32 padMode, u16 padColumns,
                           u32 rebuildMap, u32 rebuildLut, u32 planes);

/// Removes only the distortion from one W x H plane, with camera 1's work area. The table is in a
/// record's units; a centre of (0, 0) stands for the middle of the image.
u32 Rect_UndistortImage(u8* out, const u8* in, u16 W, u16 H, u16 sensorWidth, u16 sensorHeight,
                        u16 mapW, u16 mapH, u16 tableCount, const i16* heights, const i16* percents,
                        u16 centreX, u16 centreY, f32 pixelPitch);

}  // namespace rq
