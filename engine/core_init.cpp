// All that depends only on the calibration and the working size, done once.

#include <algorithm>
#include <limits>

#include "calibration/reader.h"
#include "engine/core.h"
#include "rectification/crop.h"
#include "rectification/map_build.h"
#include "rectification/record_camera.h"
#include "rectification/registry.h"
#include "rectification/rescale.h"

namespace rq {
namespace {

constexpr i64 kMaxImageSide = std::numeric_limits<u16>::max();
constexpr u32 kWithBackWarp = 1;

// Fills a fresh blob with one record for each focus distance, asked for by index and not by lens
// code. Reading also sets `core.recordType`, on which the later choice between 464-byte and
// 512-byte handling rests.
u32 CopyCalibration(EngineCore& core, const u8* calib, u32 calibSize, const u8* moduleData,
                    u32 moduleDataLen) {
  CalibBlob& blob = core.calibBlob.emplace();
  for (i32 index = 0; index < kFocusDistances; ++index) {
    u8 record[kRecord512Size];
    u32 size = 0;
    u32 chosen = 0;
    if (const u32 code = Cal_RecordRead(record, &size, &core.recordType, &chosen, calib, calibSize,
                                        moduleData, moduleDataLen, 0, core.layoutIndex, 0, index)) {
      return code;
    }
    // The array has room for the larger record type, while `size` is that of the record read. It
    // decides both the record's place in the blob and how many bytes are copied.
    std::copy_n(record, size, &blob[BlobRecordOffset(size, index)]);
  }
  return 0;
}

template <typename Record>
CalibratedShape MainCameraShape(const EngineCore& core) {
  // The first record's main camera stands for all the records when the crop is planned.
  const auto main = LoadBlobRecord<Record>(core.BlobData(), 0).camera2;
  return {main.imageWidth, main.imageHeight, main.sensorWidth, main.sensorHeight,
          !core.Has464Records()};
}

u32 ChooseCrop(EngineCore& core) {
  const CalibratedShape shape = core.Has464Records() ? MainCameraShape<CalibRecord464>(core)
                                                     : MainCameraShape<CalibRecord512>(core);
  CropPlan plan;
  if (const u32 code = PlanCrop(&plan, shape, core.workWidth, core.workHeight)) return code;
  // Without a window the core gets an empty one and `cropMode` is false. After a failed plan none
  // of these fields change.
  core.cropMode = plan.window.has_value();
  core.crop = plan.window.value_or(CropWindow{});
  core.camera1Width = plan.camera1Width;
  core.camera1Height = plan.camera1Height;
  return 0;
}

u32 AllocateBuffers(EngineCore& core) {
  u32 workSize = 0;
  u32 mapSize = 0;
  if (Rect_BufferSizes(&workSize, &mapSize, core.camera1Width, core.camera1Height, core.workWidth,
                       core.workHeight, core.workWidth, core.workHeight, core.dispRange,
                       kFocusDistances, kWithBackWarp) != 0) {
    return kEngErrBadSize;
  }
  core.workBuffer = Buffer<u8>(workSize);
  // The rectification code works through these addresses, so each must be passed on again whenever
  // its buffer is replaced.
  Rect_WorkBufferSet(core.workBuffer.data());
  core.mapBuffer = Buffer<u8>(mapSize);
  Rect_MapBufferSet(core.mapBuffer.data());
  return 0;
}

void AdaptRecord(CalibRecord464* record, const EngineCore& core) {
  for (const u32 camera : {kCamera1, kCamera2}) {
    Rect_RecordRescale464(record, core.workWidth, core.workHeight, camera);
  }
}

/// Without a crop window the second camera's size is the working size.
void AdaptRecord(CalibRecord512* record, const EngineCore& core) {
  // Rescaling to the whole view comes first, and the crop then cuts that view down. For a
  // 1920x1080 working size on a 4:3 sensor, the cameras are scaled to 1920x1440 and then cropped
  // to 1920x1080.
  for (const u32 camera : {kCamera1, kCamera2}) {
    Rect_RecordRescale512(record, core.camera1Width, core.camera1Height, camera);
  }
  if (core.cropMode) Rect_RecordCrop512(record, core.workWidth, core.workHeight, core.crop.data());
}

template <typename Record>
using MapBuilder = u32 (*)(UndistortMap*, const Record*, u16, u16, u32);

/// Adapts the three records to the working size and caches each one's pair of maps.
template <typename Record>
u32 PrepareSets(EngineCore& core, MapBuilder<Record> buildMap) {
  for (u32 set = 0; set < kFocusDistances; ++set) {
    auto record = LoadBlobRecord<Record>(core.BlobData(), set);
    AdaptRecord(&record, core);
    // The adapted record replaces the one in the blob, so a run that reads it back must not adapt
    // it again.
    StoreBlobRecord(core.calibBlob->data(), set, record);

    const auto cache = [&](u32 camera, i32 width, i32 height) {
      // A record that could not be cropped keeps a size for which there is no room.
      const auto& adapted = CameraOf(record, camera);
      // The size test comes first, so no map is built for a record of the wrong size.
      return adapted.imageWidth == width && adapted.imageHeight == height &&
             buildMap(CachedMap(set, camera), &record, width, height, camera) == 0;
    };
    // The raw sizes differ per camera: in crop mode the second camera keeps the whole view while
    // the main one has the working size. The first failure ends the loop, with earlier sets
    // already adapted.
    if (!cache(kCamera1, core.camera1Width, core.camera1Height) ||
        !cache(kCamera2, core.workWidth, core.workHeight)) {
      return kCalErrRecord;
    }
  }
  return 0;
}

}  // namespace

u32 Eng_Core_Init(const u8* calib, u32 calibSize, i32 width, i32 height, u32 dispRange,
                  const u8* moduleData, u32 moduleDataLen) {
  if (width < 1 || height < 1) return kCoreErrBadAspect;
  // The second image is widened by the disparity range, so both together must fit 16 bits: 65500
  // plus 100 is refused. Adding in 64 bits keeps a huge range from wrapping round to a small sum.
  if (i64{width} + dispRange > kMaxImageSide || height > kMaxImageSide) return kEngErrBadSize;

  EngineCore& core = Core();
  core.layoutIndex = LayoutIndexOf(Settings().cameraLayout);
  if (const u32 code = CopyCalibration(core, calib, calibSize, moduleData, moduleDataLen)) {
    return code;
  }
  core.dispRange = static_cast<i32>(dispRange);
  core.workWidth = width;
  core.workHeight = height;
  core.onlineApplied = false;
  core.aborted = false;
  // Stays true if the crop plan or the buffers fail. A run then adapts its record itself and has
  // the warps rebuild their maps.
  Settings().mapsStale = true;

  if (const u32 code = ChooseCrop(core)) return code;
  if (const u32 code = AllocateBuffers(core)) return code;
  Settings().mapsStale = false;
  return core.Has464Records() ? PrepareSets(core, Rect_MapBuild464)
                              : PrepareSets(core, Rect_MapBuild512);
}

}  // namespace rq
