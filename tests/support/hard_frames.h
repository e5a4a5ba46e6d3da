// Pairs of images that no camera should deliver, and that the engine must get through anyway.
#pragma once

#include <array>
#include <vector>

#include "tests/support/renderer.h"

namespace rq::test {

struct HardFrame {
  const char* name;
  std::vector<u8> main;  ///< three planes, like `second`
  std::vector<u8> second;
};

inline constexpr int kHardFrameCount = 8;

/// Black, white, noise, stripes, and `pair` spoilt in several ways. Its images are of one size.
std::array<HardFrame, kHardFrameCount> HardFrames(const RenderedPair& pair);

}  // namespace rq::test
