// Small grey images for the tests of the feature code.
#pragma once

#include <vector>

#include "base/plane.h"
#include "tests/support/random.h"

namespace rq::test {

struct GreyImage {
  GreyImage(int w, int h, u8 value = 0) : width(w), height(h), pixels(Area(w, h), value) {}

  const u8* data() const { return pixels.data(); }
  u8& At(int x, int y) { return pixels[y * width + x]; }
  const u8& At(int x, int y) const { return pixels[y * width + x]; }

  int width;
  int height;
  std::vector<u8> pixels;
};

inline GreyImage Noise(int width, int height, int low = 0, int high = 255, u32 seed = 1) {
  GreyImage image(width, height);
  image.pixels = Random(seed).Samples<u8>(Area(width, height), low, high);
  return image;
}

/// The window from (left, top) on of an endless texture that has detail at every scale.
inline GreyImage Texture(int width, int height, int left = 0, int top = 0) {
  GreyImage image(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (const u32 cell : {2U, 5U, 13U, 37U, 83U}) {
        u32 hash = (x + left + 1000U) / cell * 7919 + (y + top + 1000U) / cell * 104729 + cell;
        for (int round = 0; round < 2; ++round) hash = (hash ^ hash >> 15) * 2654435761U;
        image.At(x, y) += (hash >> 16) % 52;
      }
    }
  }
  return image;
}

}  // namespace rq::test
