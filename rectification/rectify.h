// Turns a camera's raw `PlanarYuv444` image into the rectified geometry, in which a point of the
// scene lies in the same row of both cameras' images.
//
// Every entry ends in `Rect_RectifyCore`, which explains the shared arguments and the result: 0, or
// a code with nothing rendered. The 464 forms also return the conversion's failure. The record must
// describe the working size. A frame passes `kReuse` for `rebuildMap` and `kRebuildTransient` for
// `rebuildLut`.
#pragma once

#include "calibration/records.h"
#include "rectification/rectify_core.h"

namespace rq {

/// From W x H to the registry's output size.
u32 Rect_RectifyImage(u8* out, const CalibRecord512* record, const u8* in, u16 W, u16 H, u32 camera,
                      u32 mapSet, u32 rebuildMap, u32 rebuildLut, u32 planes);
u32 Rect_RectifyImage464(u8* out, const CalibRecord464* record, const u8* in, u16 W, u16 H,
                         u32 camera, u32 mapSet, u32 rebuildMap, u32 rebuildLut, u32 planes);

/// From `srcW` x `srcH` to `outW` x `outH`.
u32 Rect_RectifyImageCrop(u8* out, const CalibRecord512* record, const u8* in, u16 srcW, u16 srcH,
                          u16 outW, u16 outH, u32 camera, u32 mapSet, u32 rebuildMap,
                          u32 rebuildLut, u32 planes);

/// Widens the already `rectified` image by `padColumns`, which show how it continues: only they are
/// rendered from `raw`. The rest is copied (not for `kPlanesChroma`), even when rendering fails.
u32 Rect_RectifyPadded(u8* out, const CalibRecord512* record, const u8* raw, const u8* rectified,
                       u16 W, u16 H, u32 camera, u32 mapSet, u32 padMode, u16 padColumns,
                       u32 rebuildMap, u32 rebuildLut, u32 planes);
u32 Rect_RectifyPadded464(u8* out, const CalibRecord464* record, const u8* raw, const u8* rectified,
                          u16 W, u16 H, u32 camera, u32 mapSet, u32 padMode, u16 padColumns,
                          u32 rebuildMap, u32 rebuildLut, u32 planes);

/// The same for a raw image of `srcW` x `srcH` and a rectified one of `outW` x `outH`. Without
/// padding columns it renders the whole image before it copies.
u32 Rect_RectifyPaddedCrop(u8* out, const CalibRecord512* record, const u8* raw,
                           const u8* rectified, u16 srcW, u16 srcH, u16 outW, u16 outH, u32 camera,
                           u32 mapSet, u32 padMode, u16 padColumns, u32 rebuildMap, u32 rebuildLut,
                           u32 planes);

}  // namespace rq
