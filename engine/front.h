// The engine's front: one frame from two colour images to a map. Results are 0 or an engine code;
// exhausted memory is `std::bad_alloc`.
#pragma once

#include "engine/core.h"

namespace rq {

/// The shortest buffer that a version text is written to.
inline constexpr i32 kVersionBufferSize = 256;

/// Prepares the core and allocates the working images. After a failure `Eng_Close` frees them.
u32 Eng_Init(const u8* calib, u32 calibSize, i32 width, i32 height, u32 runMode,
             const u8* moduleData, u32 moduleDataLen);
void Eng_Close() noexcept;

u32 Eng_Version_Get(char* buffer, i32 size);

/// Takes an `OnlineMode`, until the next initialisation.
u32 Eng_OnlineMode_Set(u32 mode);

/// Rectifies two `PlanarYuv444` images into the front's working images.
u32 Eng_Rectify(const u8* second, const u8* main, u32 lensCode);

/// Rectifies them and computes their map: in rectified geometry, or with the confidence map
/// switched on in the main camera's. `kEngErrBadSize` says that the matcher cannot take the working
/// size.
u32 Eng_Run(u16* map, const u8* second, const u8* main, u32 lensCode, u8 colourMode,
            const FaceRect* faces, u32 faceCount);

/// Warps a map of the working size from rectified geometry into the main camera's.
u32 Eng_Output_Convert(u16* out, const u16* map, WarpTable table = WarpTable::kDiscard);

/// `rqKRM2_DepthPolishForHDR` on two `PlanarYuv444` images. Does nothing outside `kRunModeDepth`.
u32 Eng_HdrPolish(u16* depth, i16* mapA, const i16* mapB, const u8* img1, const u8* img2,
                  u8 colourMode);

}  // namespace rq
