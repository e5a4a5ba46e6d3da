// What the tests of the exported interface start from.
#pragma once

#include <gtest/gtest.h>

#include "tests/support/accuracy.h"
#include "tests/support/calibration_forms.h"
#include "tests/support/host.h"
#include "tests/support/renderer.h"

namespace rq::test {

inline constexpr ImageSize kSmallestSize = {160, 120};
inline constexpr ImageSize kSmallSize = {320, 240};

/// In a buffer that a call must not write.
inline constexpr u16 kUntouched = 0xABCD;

/// One frame of a scene, with a map to receive its result.
struct Frame {
  explicit Frame(const Shot& taken, const SyntheticModule& takenWith = {},
                 const Scene& scene = CardScene())
      : module(takenWith), shot(taken), pair(Render(scene, module, shot)) {}

  u32 Open(CalibrationForm form = CalibrationForm::kBlob512) const {
    return OpenEngine(CalibrationBytes(module, form), shot.size);
  }
  u32 Run() {
    return RunPlanar(map, pair.main.planar, pair.second.planar, shot.lensCode, shot.secondLensCode);
  }
  bool MapIsAll(u16 value) const {
    return std::count(map.begin(), map.end(), value) == std::ssize(map);
  }

  SyntheticModule module;
  Shot shot;
  RenderedPair pair;
  std::vector<u16> map = std::vector<u16>(pair.depth.size(), kUntouched);
};

/// Leaves the engine closed and with its first settings.
class EngineTest : public testing::Test {
  ScopedEngineReset reset_;
};

}  // namespace rq::test
