/*
 * Releases the core's memory, raises the abort flag, measures distances with the stored
 * calibration, and reads and sets values in the state that `Core()` and `Settings()` share with
 * the initialisation and the runs. A new camera layout reaches the core's calibration at the next
 * `Eng_Core_Init`, while a new second lens code is read by the next run.
 */
#include "engine/core.h"

#include <algorithm>

#include "engine/codes.h"
#include "rectification/measurement.h"
#include "rectification/registry.h"

namespace rq {

u32 Eng_Core_Close() noexcept {
  EngineCore& core = Core();
  // Comes before the buffers are released, because initialisation handed their addresses to the
  // rectification code.
  Rect_RegistryReset();
  core.workWidth = 0;
  core.workHeight = 0;
  core.onlineApplied = false;
  core.workBuffer = {};
  core.mapBuffer = {};
  core.calibBlob.reset();
  return 0;
}

u32 Eng_Core_Abort() {
  Core().aborted = true;
  return 0;
}

u32 Eng_Core_MeasureDistance(f64* out, i32 width, i32 height, const f64* points, u32 lensCode) {
  const EngineCore& core = Core();
  // The caller's points are const, so a copy is handed to the measurement, which may then change
  // it.
  f64 turned[6];
  std::copy_n(points, std::size(turned), turned);
  return Meas_PointDistance(out, width, height, turned, core.BlobData(), core.BlobLength(), nullptr,
                            0, core.layoutIndex, lensCode);
}

u32 Eng_CameraLayout_Set(i32 layout) {
  // A layout out of range leaves the earlier setting in place.
  if (layout < kFirstLayout || layout > kLastLayout) return kCoreErrBadLayout;
  Settings().cameraLayout = layout;
  return 0;
}

u32 Eng_CameraLayout_Get(u32* out) {
  if (!out) return kCoreErrNullArg;
  *out = Settings().cameraLayout;
  return 0;
}

void Eng_Camera1Size_Get(u32* width, u32* height) {
  *width = Core().camera1Width;
  *height = Core().camera1Height;
}

u32 Eng_LensCode2_Set(u32 code) {
  Settings().lensCode2 = static_cast<i32>(code);
  return 0;
}

u32 Eng_LensCode2_Get(u32* out) {
  *out = Settings().lensCode2;
  return 0;
}

bool Eng_OnlineApplied_Get() { return Core().onlineApplied; }

}  // namespace rq
