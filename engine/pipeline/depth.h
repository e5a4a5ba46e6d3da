// From two rectified images to their disparity map.
#pragma once

#include "base/types.h"
#include "refinement/output/face_refine.h"

namespace rq {

/// Matches `mainRect` (`width` x `height`) against `paddedRect` (`extraWidth` columns wider), both
/// `PlanarYuv444`, refines the map, with the first of `faces` if there is one, and writes it to
/// `out` at full size. With the confidence map switched on, `out` is also warped into the main
/// camera's raw geometry. Returns `kPipeOk` or the code of the stage that failed.
u32 Eng_Pipeline_Depth(u16* out, const u8* mainRect, const u8* paddedRect, u16 width, u16 height,
                       i16 dispMin, i16 dispMax, u16 extraWidth, u8 colourMode, u8 halfResolution,
                       u8 reserved, const FaceRect* faces, u32 faceCount);

/// Writes the planes that are matched, and sets the weights and thresholds in `SmParams` that go
/// with them. Returns `kPipeOk` or `kPipeErrColourSetting`.
u32 Eng_Pipeline_ColourPrep(u8* dst, const u8* src, u16 width, u16 height);

}  // namespace rq
