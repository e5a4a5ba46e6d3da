// A synthetic module, set up for the warps the way the engine sets it up.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "base/buffer.h"
#include "base/plane.h"
#include "rectification/crop.h"
#include "rectification/map_build.h"
#include "rectification/record_camera.h"
#include "rectification/registry.h"
#include "tests/support/calibration_forms.h"

namespace rq::test {

/// Registered buffers for one calibration set.
class RegisteredBuffers {
 public:
  RegisteredBuffers(ImageSize second, ImageSize main, u32 padding) {
    u32 workSize = 0, mapSize = 0;
    EXPECT_EQ(Rect_BufferSizes(&workSize, &mapSize, second.width, second.height, main.width,
                               main.height, main.width, main.height, padding, 1, true),
              0u);
    work_ = Buffer<u8>(workSize);
    maps_ = Buffer<u8>(mapSize);
    Rect_WorkBufferSet(work_.data());
    Rect_MapBufferSet(maps_.data());
  }
  ~RegisteredBuffers() { Rect_RegistryReset(); }

  Buffer<u8>& work() { return work_; }

 private:
  Buffer<u8> work_, maps_;
};

/// Record `index` of the module, for the images of `shot`, before focus compensation.
inline CalibRecord512 WorkingRecord(const SyntheticModule& module, const Shot& shot,
                                    int index = 0) {
  CalibRecord512 record = Record512Of(module, index);
  const ImageSize whole = SecondView(module, shot).size();
  for (const u32 camera : {kCamera1, kCamera2}) {
    Rect_RecordRescale512(&record, whole.width, whole.height, camera);
  }
  if (const auto& crop = shot.crop) {
    const u16 window[] = {u16(crop->x), u16(crop->y), u16(crop->width), u16(crop->height)};
    EXPECT_EQ(Rect_RecordCrop512(&record, shot.size.width, shot.size.height, window), kAdjOk);
  }
  return record;
}

inline CalibRecord464 WorkingRecord464(const SyntheticModule& module, ImageSize size,
                                       int index = 0) {
  CalibRecord464 record = Record464Of(module, index);
  for (const u32 camera : {kCamera1, kCamera2}) {
    Rect_RecordRescale464(&record, size.width, size.height, camera);
  }
  return record;
}

/// Builds both maps of set 0 in the registered buffer.
template <typename Record, typename Build>
void CacheMaps(const Record& record, Build build) {
  for (const u32 camera : {kCamera1, kCamera2}) {
    const auto& block = CameraOf(record, camera);
    ASSERT_EQ(build(CachedMap(0, camera), &record, block.imageWidth, block.imageHeight, camera),
              0u);
  }
}

}  // namespace rq::test
