// Back-warps with a region or windows of the caller's choice, and the back-warp's stages one at a
// time over a whole table.
#pragma once

#include "rectification/back_warp.h"
#include "rectification/back_warp_table.h"
#include "rectification/variants/lens_windows.h"

namespace rq {

/// `Rect_BackWarpDepth` that writes only `rect`.
u32 Rect_BackWarpDepthRect(u16* out, const u16* in, u32 camera, const CalibRecord512* record, u16 W,
                           u16 H, const u16 rect[4], u32 padColumns, u32 rebuildMap,
                           u32 rebuildLut);
u32 Rect_BackWarpDepth464Rect(u16* out, const u16* in, u32 camera, const CalibRecord464* record,
                              u16 W, u16 H, const u16 rect[4], u32 padColumns, u32 rebuildMap,
                              u32 rebuildLut);

/// `Rect_BackWarpDepth` through `windows`, for either camera.
u32 Rect_BackWarpDepthWindows(u16* out, const u16* in, u32 camera, const CalibRecord512* record,
                              u16 W, u16 H, const LensWindows& windows, u32 padColumns,
                              u32 rebuildMap, u32 rebuildLut);
u32 Rect_BackWarpDepth464Windows(u16* out, const u16* in, u32 camera, const CalibRecord464* record,
                                 u16 W, u16 H, const LensWindows& windows, u32 padColumns,
                                 u32 rebuildMap, u32 rebuildLut);

/// Writes `rect` of a W x H `BackWarpLut` from the inverse map `positions` and the homography `M`
/// into the rectified frame. All forms give the same table; the identity form takes `M` as the
/// identity.
void Rect_BackWarpLut_Build(u32* srcIndex, u16* fracX, u16* fracY, u8* outside, const f64 M[9],
                            u16 W, u16 H, const UndistortMap* positions, const u16 rect[4]);
void Rect_BackWarpLut_BuildProjective(u32* srcIndex, u16* fracX, u16* fracY, u8* outside,
                                      const f64 M[9], u16 W, u16 H, const UndistortMap* positions,
                                      const u16 rect[4]);
void Rect_BackWarpLut_BuildIdentity(u32* srcIndex, u16* fracX, u16* fracY, u8* outside, u16 W,
                                    u16 H, const UndistortMap* positions, const u16 rect[4]);
void Rect_BackWarpLut_BuildSerial(u32* srcIndex, u16* fracX, u16* fracY, u8* outside,
                                  const f64 M[9], u16 W, u16 H, const UndistortMap* positions,
                                  const u16 rect[4]);

/// Resamples `rect` of a W x H map through the table.
void Rect_BackWarpRows(u16* out, const u16* in, const u32* srcIndex, const u16* fracX,
                       const u16* fracY, const u8* outside, u16 W, u16 H, const u16 rect[4]);

/// The same on the calling thread; all pixels outside `rect` become `kDispNone`.
void Rect_BackWarpRowsSerial(u16* out, const u16* in, const u32* srcIndex, const u16* fracX,
                             const u16* fracY, const u8* outside, u16 W, u16 H, const u16 rect[4]);

}  // namespace rq
