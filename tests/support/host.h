// A camera host in small: the engine as seen through its exported interface.
#pragma once

#include <array>
#include <vector>

#include "rqKRM2.h"
#include "tests/support/synthetic_module.h"

namespace rq::test {

/// Closes the engine at the end of a scope, and restores the settings that outlive a close.
struct ScopedEngineReset {
  ScopedEngineReset() = default;
  ScopedEngineReset(const ScopedEngineReset&) = delete;
  ScopedEngineReset& operator=(const ScopedEngineReset&) = delete;
  ~ScopedEngineReset() {
    rqKRM2_Close();
    rqKRM2_SetConfidenceMap(0);
    rqKRM2_CameraLayout_Set(4);
  }
};

inline u32 OpenEngine(const std::vector<u8>& calibration, ImageSize size) {
  return rqKRM2_Init(calibration.data(), calibration.size(), size.width, size.height, nullptr, 0);
}

/// Describes three planes that follow each other; the luma-only format uses the first.
inline InputImageDesc PlanarImage(const std::vector<u8>& planes, u32 format = kFmtYuv444Planar) {
  const size_t area = planes.size() / 3;
  return {format, {}, {planes.data(), planes.data() + area, planes.data() + 2 * area}};
}

/// A run on two images of three planes each. `map` has the main image's size.
inline u32 RunPlanar(std::vector<u16>& map, const std::vector<u8>& main,
                     const std::vector<u8>& second, u32 lensCode = kVcmCodeNone,
                     u32 secondLensCode = kVcmCodeNone) {
  const InputImageDesc mainImage = PlanarImage(main);
  const InputImageDesc secondImage = PlanarImage(second);
  return rqKRM2_DepthGen(map.data(), &mainImage, &secondImage, lensCode, secondLensCode);
}

/// The four levels of deformation that the last run found.
inline std::array<i32, 4> FoundLevels() {
  std::array<i32, 4> found{};
  rqDW_DeformInfo_Fetch(&found[0], &found[1], &found[2], &found[3], nullptr, nullptr, nullptr,
                        nullptr, nullptr, nullptr);
  return found;
}

}  // namespace rq::test
