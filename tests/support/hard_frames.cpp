/*
 * Builds the pairs from constants, column patterns, random samples and rearranged copies of the
 * rendered pair. The helpers nest: `flat` and `stripes` hand `grey` a luma for each column. The
 * random generator starts from its default seed on every call, so equal input gives equal frames.
 */
#include "tests/support/hard_frames.h"

#include <algorithm>

#include "tests/support/random.h"

namespace rq::test {

std::array<HardFrame, kHardFrameCount> HardFrames(const RenderedPair& pair) {
  const std::vector<u8>& main = pair.main.planar;
  const std::vector<u8>& second = pair.second.planar;
  const size_t area = Area(pair.main.width, pair.main.height);
  const auto grey = [&](const auto& lumaAt) {
    // Chroma 128 is neutral, so writing the luma plane alone gives a grey image.
    std::vector<u8> image(main.size(), 128);
    for (size_t i = 0; i < area; ++i) image[i] = lumaAt(i % pair.main.width);
    return image;
  };
  const auto flat = [&](u8 luma) { return grey([=](size_t) { return luma; }); };
  const auto stripes = [&](size_t shift) {
    // Stripes 4 pixels wide. Shift 3 has an edge at x = 1 where shift 0 has it at x = 4, but the
    // period of 8 makes other offsets fit as well.
    return grey([=](size_t x) { return (x + shift) / 4 % 2 * 255; });
  };
  Random random;
  const std::vector<u8> noise = random.Samples<u8>(main.size());

  std::vector<u8> unrelated = second;
  for (size_t plane = 0; plane < kColourPlanes; ++plane) {
    // Reversing a plane turns it by 180 degrees. Each is reversed apart, or the planes would
    // change places.
    std::reverse(unrelated.begin() + plane * area, unrelated.begin() + (plane + 1) * area);
  }
  return {{{"black", flat(0), flat(0)},
           {"white", flat(255), flat(255)},
           {"noise", noise, random.Samples<u8>(main.size())},
           {"same_noise", noise, noise},
           {"stripes", stripes(3), stripes(0)},
           {"identical", main, main},
           {"swapped", second, main},
           {"unrelated", main, unrelated}}};
}

}  // namespace rq::test
