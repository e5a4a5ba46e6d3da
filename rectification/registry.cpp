/*
 * Keeps the process's one record of buffers and image sizes, and computes from the sizes where
 * each map lies. `Rect_BufferSizes` comes first, then buffers of those sizes are registered. The
 * warps read both through `RectRegistry` and test the buffer pointers for null.
 */
#include "rectification/registry.h"

#include <utility>

#include "rectification/record_camera.h"

namespace rq {
namespace {

RectMapRegistry registry;

}  // namespace

size_t RectMapRegistry::MapBytes(u32 camera) const {
  return kMapEntryBytes * (camera == kCamera1 ? Area(camera1Width, camera1Height)
                                              : Area(camera2Width, camera2Height));
}

size_t RectMapRegistry::WorkAreaBytes(u32 camera, size_t padColumns) const {
  return MapBytes(camera) + kRemapEntryBytes * Area(outputWidth + padColumns, outputHeight);
}

void RectMapRegistry::StoreFit(u32 camera, f64 fitX, f64 fitY) {
  (camera == kCamera1 ? camera1FitX : camera2FitX) = fitX;
  (camera == kCamera1 ? camera1FitY : camera2FitY) = fitY;
}

RectMapRegistry& RectRegistry() { return registry; }

u32 Rect_BufferSizes(u32* workSize, u32* mapSize, u16 W1, u16 H1, u16 W2, u16 H2, u16 Wo, u16 Ho,
                     u32 D, u32 sets, u32 withBackWarp) {
  const u64 mapPair = kMapEntryBytes * (Area(W1, H1) + Area(W2, H2));
  // Room for a padded table and a plain one. Adding in 64 bits keeps `Wo + D` from wrapping. For
  // 640 x 480 with 32 columns, the padded table takes 672 x 480 x 8 = 2580480 bytes.
  const u64 tables = kRemapEntryBytes * (Area(u64{Wo} + D, Ho) + Area(Wo, Ho));
  const u64 backWarp = withBackWarp ? (kMapEntryBytes + kBackWarpEntryBytes) * Area(Wo, Ho) : 0;
  const u64 work = mapPair + tables + backWarp;
  if (!std::in_range<u32>(work) || !std::in_range<u32>(mapPair * sets)) return kRectErrBadSize;

  *workSize = registry.workSize = static_cast<u32>(work);
  *mapSize = static_cast<u32>(mapPair * sets);
  registry.camera1Width = W1;
  registry.camera1Height = H1;
  registry.camera2Width = W2;
  registry.camera2Height = H2;
  registry.outputWidth = Wo;
  registry.outputHeight = Ho;
  // The sizes are already recorded here, even when the result is `kRectErrZeroSize`.
  return *workSize == 0 || *mapSize == 0 ? kRectErrZeroSize : 0;
}

u32 Rect_WorkBufferSet(u8* buffer) {
  if (!buffer) return kRectErrNull;
  registry.workBuffer = buffer;
  return 0;
}

u32 Rect_MapBufferSet(u8* buffer) {
  if (!buffer) return kRectErrNull;
  registry.mapBuffer = buffer;
  return 0;
}

u32 Rect_RegistryReset() {
  registry.workBuffer = registry.mapBuffer = registry.extraBuffer = nullptr;
  registry.camera1Width = registry.camera1Height = 0;
  registry.camera2Width = registry.camera2Height = 0;
  registry.outputWidth = registry.outputHeight = 0;
  return 0;
}

UndistortMap* CachedMap(u32 set, u32 camera) {
  const size_t first = registry.MapBytes(kCamera1);
  // Camera 2's map of set 2 lies behind two pairs of maps and camera 1's map of set 2. `set` must
  // be below the number planned, which the registry does not record.
  const size_t offset =
      set * (first + registry.MapBytes(kCamera2)) + (camera == kCamera1 ? 0 : first);
  return reinterpret_cast<UndistortMap*>(registry.mapBuffer + offset);
}

}  // namespace rq
