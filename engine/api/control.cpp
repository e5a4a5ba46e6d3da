// The exported calls that open, steer and close the engine.

#include <algorithm>
#include <cstdio>

#include "engine/api/boundary.h"
#include "engine/core.h"
#include "engine/front.h"

using namespace rq;

namespace {

// Printed from integers, because a float's decimal point follows the host's locale.
constexpr int kInterfaceMajor = 1;
constexpr int kInterfaceMinor = 60;

constexpr i32 kWidthMultiple = 8;

/// A face's sides stay below this fraction of the image's shorter side.
constexpr i32 kShortSidePerFace = 3;
constexpr i32 kMaxFaceElongation = 2;

bool SpanInside(i32 start, i32 extent, i32 size) {
  return start >= 0 && start < size && start + extent >= 0 && start + extent < size;
}

bool IsPlausibleFace(FaceRect face, i32 width, i32 height) {
  const u16 sideLimit = std::min(width, height) / kShortSidePerFace;
  return SpanInside(face.x, face.w, width) && SpanInside(face.y, face.h, height) &&
         face.w < sideLimit && face.h < sideLimit && face.w <= kMaxFaceElongation * face.h &&
         face.h <= kMaxFaceElongation * face.w;
}

FaceRect Halved(FaceRect face) {
  const auto half = [](i16 value) { return static_cast<i16>(value / 2); };
  return {half(face.x), half(face.y), half(face.w), half(face.h)};
}

}  // namespace

u32 rqKRM2_VersionInfo_Get(char* dst, i32 size) {
  if (size < kVersionBufferSize) return kEngErrBufferSmall;
  if (!dst) return kEngErrNullPointer;
  char engineVersion[kVersionBufferSize];
  Eng_Version_Get(engineVersion, sizeof engineVersion);
  std::snprintf(dst, size, "LIB-v%s API-v%d.%02d", engineVersion, kInterfaceMajor, kInterfaceMinor);
  return 0;
}

u32 rqKRM2_CameraLayout_Set(i32 layout) { return Eng_CameraLayout_Set(layout); }

u32 rqKRM2_CameraLayout_Get(u32* out) { return out ? Eng_CameraLayout_Get(out) : kEngErrNullArg; }

u32 rqKRM2_Init(const u8* calib, u32 calibSize, i32 width, i32 height, const u8* moduleData,
                u32 moduleDataLen) {
  EngineApiState& api = ApiState();
  if (width % kWidthMultiple != 0) return kEngErrBadWidth;
  if (api.initialised) return kEngErrAlreadyInit;
  if (width < 1 || height < 1) return kEngErrBadSize;

  // A waiting face was checked against the old size.
  if (width != api.width || height != api.height) api.faceCount = 0;
  api.width = width;
  api.height = height;

  const u32 code = GuardedOnTeam([&] {
    return Eng_Init(calib, calibSize, width, height, kRunModeDepth, moduleData, moduleDataLen);
  });
  Eng_Camera1Size_Get(&api.secondWidth, &api.secondHeight);
  api.initialised = code == 0;
  if (!api.initialised) Eng_Close();
  return code;
}

u32 rqKRM2_Init_v2(const u8* moduleData, u32 moduleDataLen, i32 width, i32 height, i32 layout) {
  Eng_CameraLayout_Set(layout);
  return rqKRM2_Init(nullptr, 0, width, height, moduleData, moduleDataLen);
}

u32 rqKRM2_Abort() {
  Front().aborted = true;
  return Eng_Core_Abort();
}

u32 rqKRM2_Close() {
  Eng_Close();
  ApiState().initialised = false;
  return 0;
}

u32 rqKRM2_FaceInfo_Set(const i16* rect, u32 count) {
  EngineApiState& api = ApiState();
  if (count == 0) return kEngErrNoFace;
  if (!rect) return kEngErrNullArg;
  if (api.width == 0 || api.height == 0) return kEngErrBadWidth;
  const FaceRect face{rect[0], rect[1], rect[2], rect[3]};
  if (!IsPlausibleFace(face, api.width, api.height)) return kEngErrBadFaceRect;
  api.faces[0] = Halved(face);
  api.faceCount = count;
  return 0;
}

u32 rqKRM2_SetConfidenceMap(u32 on) {
  ApiState().confidenceMapMode = on;
  return 0;
}
