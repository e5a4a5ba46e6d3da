/*
 * Carries a frame from two colour images to a map, through one set of working images kept in
 * EngineFront. Eng_Init has to come first: it sets the sizes and the run mode, prepares the core
 * and allocates the images. Eng_Rectify has the core fill them, and Eng_Run hands the rectified
 * main image and the padded second one to the depth pipeline. Eng_Close empties them again.
 */
#include "engine/front.h"

#include <algorithm>
#include <cstring>

#include "base/buffer.h"
#include "base/plane.h"
#include "engine/codes.h"
#include "engine/core.h"
#include "engine/pipeline/depth.h"
#include "engine/pipeline/hdr_polish.h"

namespace rq {
namespace {

constexpr char kEngineVersion[] = "2.18.67";

/// Disparities are searched over a tenth of the image's longer side.
constexpr i32 kLongSidePerDisparity = 10;

constexpr u8 kHalfResolution = 1;

/// What the caller is told of a pipeline's result. With the built-in settings, only a size can make
/// the matcher's set-up or a stage fail.
u32 EngineCodeOf(u32 pipelineCode) {
  // The output warp runs inside the pipeline when the confidence map is on, so a record error can
  // arrive here and keeps its own code.
  if (pipelineCode == kPipeOk) return 0;
  return pipelineCode == kCalErrRecord ? kCalErrRecord : kEngErrBadSize;
}

}  // namespace

u32 Eng_Init(const u8* calib, u32 calibSize, i32 width, i32 height, u32 runMode,
             const u8* moduleData, u32 moduleDataLen) {
  EngineFront& front = Front();
  front.aborted = false;
  front.onlineMode = kOnlineIfFlagged;
  // Mode 0 means closed and is refused like anything above 3. By now the abort flag and the online
  // mode have already been reset.
  if (runMode < kRunModeRecordOnly || runMode > kRunModeDepth) return kEngErrBadRunMode;
  Settings().runMode = static_cast<i32>(runMode);
  front.width = width;
  front.height = height;
  // 1280 x 960 gives 128 disparities; the division rounds down.
  front.dispRange = std::max(width, height) / kLongSidePerDisparity;

  if (const u32 code = Eng_Core_Init(calib, calibSize, width, height, front.dispRange, moduleData,
                                     moduleDataLen)) {
    return code;
  }
  front.rect2 = Buffer<u8>(kColourPlanes * Area(width, height));
  front.rect1 = Buffer<u8>(kColourPlanes * Area(width, height));
  // The extra columns give the matcher room to shift by the whole range: 1280 + 128 = 1408 columns
  // for a 1280 wide image.
  front.padded1 = Buffer<u8>(kColourPlanes * Area(width + front.dispRange, height));
  return 0;
}

void Eng_Close() noexcept {
  Eng_Core_Close();
  EngineFront& front = Front();
  front.rect2 = {};
  front.rect1 = {};
  front.padded1 = {};
  front.onlineMode = kOnlineOff;
  front.width = 0;
  front.height = 0;
  Settings().runMode = kRunModeClosed;
  FreeKeptBlocks();  // and the scratch that the calls kept
}

u32 Eng_Version_Get(char* buffer, i32 size) {
  // The size is signed, so a negative one is refused here too. It is checked before the pointer.
  if (size < kVersionBufferSize) return kEngErrBufferSmall;
  if (!buffer) return kEngErrNullPointer;
  std::memcpy(buffer, kEngineVersion, sizeof kEngineVersion);
  return 0;
}

u32 Eng_OnlineMode_Set(u32 mode) {
  if (mode > kOnlineAlways) return kEngErrBadOnlineMode;
  Front().onlineMode = mode;
  return 0;
}

u32 Eng_Rectify(const u8* second, const u8* main, u32 lensCode) {
  EngineFront& front = Front();
  // The second image goes to rect1 and padded1, the main one to rect2. The core gets the address
  // of this function's own copy of the lens code, so the caller's value cannot change.
  if (const u32 code =
          Eng_Core_Run(second, main, front.rect1.data(), front.rect2.data(), front.padded1.data(),
                       &lensCode, Settings().runMode, front.onlineMode)) {
    return code;
  }
  return front.aborted ? kEngErrAborted : 0u;
}

u32 Eng_Run(u16* map, const u8* second, const u8* main, u32 lensCode, u8 colourMode,
            const FaceRect* faces, u32 faceCount) {
  const EngineFront& front = Front();
  if (front.aborted) return kEngErrAborted;
  if (!second || !main || !map) return kEngErrNullArg;
  if (const u32 code = Eng_Rectify(second, main, lensCode)) return code;
  // In the lower modes the run ends here with success, and the map is left untouched.
  if (Settings().runMode != kRunModeDepth) return 0;

  // A range of 128 searches from -127 to 0, which is 128 disparities, and matches the 128 columns
  // added to the second image.
  const u32 code = Eng_Pipeline_Depth(map, front.rect2.data(), front.padded1.data(), front.width,
                                      front.height, 1 - front.dispRange, 0, front.dispRange,
                                      colourMode, kHalfResolution, 0, faces, faceCount);
  // An abort during the matching outranks the pipeline's own code, so the caller learns of it even
  // if a map was written.
  return front.aborted ? kEngErrAborted : EngineCodeOf(code);
}

u32 Eng_Output_Convert(u16* out, const u16* map, WarpTable table) {
  return Eng_Core_OutputWarp(out, map, Front().width, Front().height, table);
}

u32 Eng_HdrPolish(u16* depth, i16* mapA, const i16* mapB, const u8* img1, const u8* img2,
                  u8 colourMode) {
  if (Settings().runMode != kRunModeDepth) return 0;
  const EngineFront& front = Front();
  return EngineCodeOf(Eng_Pipeline_HdrPolish(depth, mapA, mapB, img1, img2, front.width,
                                             front.height, 1 - front.dispRange, 0, colourMode,
                                             kHalfResolution, 0));
}

}  // namespace rq
