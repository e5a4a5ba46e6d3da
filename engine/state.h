// The one engine of the process, as a record for each of its layers: the exported functions, the
// front, which owns the working images, and the core, which owns the calibration.
#pragma once

#include <array>
#include <atomic>
#include <optional>

#include "base/buffer.h"
#include "calibration/container.h"
#include "engine/crop_window.h"
#include "matching/params.h"
#include "refinement/output/face_refine.h"

namespace rq {

/// How the cameras sit in the phone, 1 to 4. The last two are quarter-turned.
using CameraLayout = i32;
inline constexpr CameraLayout kFirstLayout = 1;
inline constexpr CameraLayout kFirstTurnedLayout = 3;
inline constexpr CameraLayout kLastLayout = 4;

/// A layout as the calibration reader counts it.
constexpr u32 LayoutIndexOf(CameraLayout layout) { return layout - kFirstLayout; }

/// When a run applies the online correction.
enum OnlineMode : u32 { kOnlineOff = 0, kOnlineIfFlagged = 1, kOnlineAlways = 2 };

/// Modes from `kRunModeRecordOnly` up to `kRunModeDepth` only choose a record and focus it.
enum RunMode : i32 { kRunModeClosed = 0, kRunModeRecordOnly = 1, kRunModeDepth = 3 };

inline constexpr int kFaceSlots = 5;

struct EngineApiState {
  bool initialised = false;
  i32 width = 0;  ///< of the main image; this and the second image's size outlive a close
  i32 height = 0;
  u32 secondWidth = 0;
  u32 secondHeight = 0;
  std::atomic<bool> busy = false;
  u32 mainFormat = 0;  ///< of the last two images that were converted
  u32 secondFormat = 0;
  InputColourMode colourMode = kColourModeLuma;
  std::array<FaceRect, kFaceSlots> faces{};  ///< only the first is set, for the next run
  u32 faceCount = 0;
  u32 confidenceMapMode = 0;
};

struct EngineFront {
  u32 onlineMode = kOnlineOff;
  i32 width = 0;
  i32 height = 0;
  i32 dispRange = 0;
  Buffer<u8> rect2;    ///< the main image, rectified: a `PlanarYuv444` like the next two
  Buffer<u8> rect1;    ///< the second image, rectified
  Buffer<u8> padded1;  ///< the same with `dispRange` more columns
  std::atomic<bool> aborted = false;
};

struct EngineCore {
  /// The working record, by `recordType`. Each run reads it anew, so no correction carries over.
  CalibRecord464 record1{};
  CalibRecord512 record3{};
  std::atomic<bool> aborted = false;
  i32 workWidth = 0;
  i32 workHeight = 0;
  u32 calibSetIndex = 0;  ///< the record, and with it the pair of maps, that the last run chose
  bool onlineApplied = false;
  i32 dispRange = 0;
  i32 camera1Width = 0;  ///< of the second camera's image
  i32 camera1Height = 0;
  u32 layoutIndex = 0;
  std::optional<CalibBlob> calibBlob;  ///< three records, adapted to the working size
  u32 recordType = 0;
  bool cropMode = false;
  CropWindow crop{};
  Buffer<u8> mapBuffer;
  Buffer<u8> workBuffer;

  bool Has464Records() const { return recordType == kRecordType464; }
  const u8* BlobData() const { return calibBlob ? calibBlob->data() : nullptr; }
  u32 BlobLength() const { return Has464Records() ? kBlob464Size : kBlob512Size; }
};

struct EngineSettings {
  bool mapsStale = true;  ///< the records are not adapted yet, and no map is cached
  CameraLayout cameraLayout = kLastLayout;
  i32 lensCode2 = kVcmCodeNone;
  i32 runMode = kRunModeRecordOnly;
};

EngineApiState& ApiState();
EngineFront& Front();
EngineCore& Core();
EngineSettings& Settings();

}  // namespace rq
