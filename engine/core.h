// The engine's core: the calibration, and what carries images from raw geometry into rectified
// geometry and maps back. Results are 0 or a code of the public header.
#pragma once

#include "engine/state.h"

namespace rq {

/// Copies the calibration, adapts its three records to main images of `width` x `height` and builds
/// each record's rectification maps. After a failure `Eng_Core_Close` frees what was allocated.
u32 Eng_Core_Init(const u8* calib, u32 calibSize, i32 width, i32 height, u32 dispRange,
                  const u8* moduleData, u32 moduleDataLen);
u32 Eng_Core_Close() noexcept;

/// Makes this and every later run stop between two of its stages, until the next initialisation.
u32 Eng_Core_Abort();

/// Chooses the record for `*lensCode` and corrects it for both lenses' focus. In `kRunModeDepth` it
/// then rectifies the second image into `rect1` and the main one into `rect2`, corrects drift as
/// `onlineMode` says, and widens the second into `padded`. All images are `PlanarYuv444`.
u32 Eng_Core_Run(const u8* second, const u8* main, u8* rect1, u8* rect2, u8* padded,
                 const u32* lensCode, i32 runMode, u32 onlineMode);

/// The rectifying half of `Eng_Core_Run` for 464-byte records, and for crop mode, which cannot be
/// aborted midway.
u32 Eng_Core_RunType1(const u8* second, const u8* main, u8* rect1, u8* rect2, u8* padded,
                      u32 onlineMode);
u32 Eng_Core_RunCrop(const u8* second, const u8* main, u8* rect1, u8* rect2, u8* padded,
                     u32 onlineMode);

/// What an output warp does with its table, which is worth keeping for further maps of one frame.
enum class WarpTable { kDiscard, kKeep, kReuse };

/// Warps a map into the main camera's raw geometry, with the record as the last run left it.
/// After a failure nothing is written.
u32 Eng_Core_OutputWarp(u16* out, const u16* map, u32 width, u32 height,
                        WarpTable table = WarpTable::kDiscard);

/// The distance in space between two points, each x, y and disparity in pixels of a map.
u32 Eng_Core_MeasureDistance(f64* out, i32 width, i32 height, const f64* points, u32 lensCode);

u32 Eng_CameraLayout_Set(i32 layout);
u32 Eng_CameraLayout_Get(u32* out);

/// The size that the second camera's image must have.
void Eng_Camera1Size_Get(u32* width, u32* height);

/// The second camera's lens code for the runs that follow.
u32 Eng_LensCode2_Set(u32 code);
u32 Eng_LensCode2_Get(u32* out);

/// Whether the last run applied an online correction.
bool Eng_OnlineApplied_Get();

}  // namespace rq
