// Where the warps find their long-lived memory. The engine owns the buffers and registers them
// here.
//
// The map buffer holds, for each calibration set, camera 1's forward map and then camera 2's. The
// work buffer holds the maps and tables that a warp is asked to keep for a later call.
#pragma once

#include "base/types.h"
#include "rectification/undistort_map.h"

namespace rq {

// The codes of the buffers, warps and point transfers. Their success is 0.
inline constexpr u32 kRectErrVersionBuf = 0xC114;
inline constexpr u32 kRectErrNull = 0xC115;  ///< a buffer is missing
inline constexpr u32 kRectErrNoRecord = 0xC116;
inline constexpr u32 kRectErrZeroSize = 0xC117;
inline constexpr u32 kRectErrBadSize = 0xC118;      ///< too large, too small, or not as planned
inline constexpr u32 kRectErrBadArgument = 0xC119;  ///< no such camera or padding mode
inline constexpr u32 kRectErrHomography = 0xC11A;   ///< not finite, or without an inverse

// What a warp does about its map (`rebuildMap`) and about its table (`rebuildLut`).
inline constexpr u32 kReuse = 0;    ///< use the cached one, or what an earlier call kept
inline constexpr u32 kRebuild = 1;  ///< build it, and keep it in the work buffer
/// Build it, but keep nothing: each row is used while it is in the cache. This is the fastest form,
/// and leaves the pages of the work buffer untouched.
inline constexpr u32 kRebuildTransient = 2;

constexpr bool IsRebuilt(u32 rebuild) {
  return rebuild == kRebuild || rebuild == kRebuildTransient;
}

/// The bytes per pixel of a `RemapLut` and of a `BackWarpLut`.
inline constexpr size_t kRemapEntryBytes = 8;
inline constexpr size_t kBackWarpEntryBytes = 9;

struct RectMapRegistry {
  u32 paddingSide;  ///< 1 while a padded rectification runs
  u8* workBuffer;
  u8* mapBuffer;
  u8* extraBuffer;  ///< one camera's scratch, for use without a work buffer
  u16 camera1Width, camera1Height;
  u16 camera2Width, camera2Height;
  u16 outputWidth, outputHeight;
  u32 workSize;
  f64 camera1FitX, camera1FitY;  ///< of the last map that a warp built for the camera
  f64 camera2FitX, camera2FitY;

  size_t MapBytes(u32 camera) const;
  /// The camera's map and a table for the output with `padColumns` more columns.
  size_t WorkAreaBytes(u32 camera, size_t padColumns) const;

  void StoreFit(u32 camera, f64 fitX, f64 fitY);
};

/// The one registry of the process; all zero at first.
RectMapRegistry& RectRegistry();

/// Plans the two buffers for cameras of W1 x H1 and W2 x H2, a rectified image of Wo x Ho with D
/// padding columns, and `sets` calibration sets. Returns 0; `kRectErrZeroSize` if a size is 0; or
/// `kRectErrBadSize`, with nothing written or recorded, if one does not fit 32 bits.
u32 Rect_BufferSizes(u32* workSize, u32* mapSize, u16 W1, u16 H1, u16 W2, u16 H2, u16 Wo, u16 Ho,
                     u32 D, u32 sets, u32 withBackWarp);

/// Register a buffer of the planned size, aligned for f64; it need not be cleared. A null pointer
/// gives `kRectErrNull` and changes nothing.
u32 Rect_WorkBufferSet(u8* buffer);
u32 Rect_MapBufferSet(u8* buffer);

/// Forgets the buffers and the image sizes. To be called before the buffers are released.
u32 Rect_RegistryReset();

/// A camera's map of calibration set `set`, in the registered map buffer.
UndistortMap* CachedMap(u32 set, u32 camera);

}  // namespace rq
