// A matcher of any size and range, and images for it.
#pragma once

#include <gmock/gmock.h>

#include <ostream>
#include <vector>

#include "image/border.h"
#include "matching/volume.h"
#include "matching/workspace.h"
#include "tests/support/random.h"

namespace rq::test {

using Bytes = std::vector<u8>;
using Words = std::vector<u16>;

struct Shape {
  int width;
  int height;
  int count;
  int extra = 0;
};

inline std::ostream& operator<<(std::ostream& out, Shape shape) {
  return out << shape.width << " x " << shape.height << " x " << shape.count << " + "
             << shape.extra;
}

/// Sets the matcher up at half resolution, also for shapes that `Sm_Context_Init` would refuse.
struct Matcher : Shape {
  explicit Matcher(Shape shape) : Shape(shape) {
    EXPECT_EQ(Sm_Context_Init(2 * width, 2 * height, 0, kColourModeBoth, -15, 0, 0, 1), kPipeOk);
    params.dispCount = count;
    params.dispMin = 1 - count;
    params.extraWidth = extra;
    params.pixelCountWide = Area(width + extra, height);
  }

  void UseLargeCensus() {
    params.censusWidth = 9;
    params.censusHeight = 7;
    params.censusMaxCost = 126;
    params.censusLambda = 63;
    Sm_CostTables_Build();
  }

  size_t Pixel(int x, int y) const { return Area(width, y) + x; }
  size_t Entry(int x, int y, int k = 0) const { return Pixel(x, y) * count + k; }
  bool Contains(int x, int y) const { return x >= 0 && x < width && y >= 0 && y < height; }

  template <typename Body>
  void ForEachPixel(const Body& body) const {
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) body(x, y);
    }
  }

  /// A copy of one of the workspace's planes.
  template <typename T>
  std::vector<T> Copy(const T* plane) const {
    return {plane, plane + pixels};
  }

  SmParams& params = *Sm_Params_Get();
  SmWorkspace& workspace = *Sm_Workspace_Get();
  size_t pixels = Area(width, height);
  size_t entries = pixels * count;
  ScopedContextRelease release;
};

/// A planar colour image whose samples beyond the border are mirrored.
struct Image {
  int width;
  int height;
  Bytes samples = Bytes(kColourPlanes * Area(width, height));

  const u8* data() const { return samples.data(); }
  u8& Sample(int channel, int x, int y) { return samples[(channel * height + y) * width + x]; }
  int At(int channel, int x, int y) const {
    return samples[(channel * height + MirrorIndex(y, height)) * width + MirrorIndex(x, width)];
  }

  Bytes Interleaved() const {
    Bytes pixels(samples.size());
    const size_t area = Area(width, height);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = samples[i % 3 * area + i / 3];
    return pixels;
  }
};

/// Noise of up to `spread`, with one sample in `outlierRate` black or white.
inline Image NoiseImage(Random& random, int width, int height, int spread, int outlierRate = 20) {
  Image image{width, height};
  for (u8& sample : image.samples) {
    const bool outlier = random.Integer(1, outlierRate) == 1;
    sample = outlier ? 255 * random.Integer(0, 1) : 100 + random.Integer(0, spread);
  }
  return image;
}

inline Words Widened(const Bytes& costs) { return {costs.begin(), costs.end()}; }

template <typename T>
std::vector<T> PlaneMajor(const std::vector<T>& volume, size_t count) {
  std::vector<T> planes(volume.size());
  for (size_t i = 0; i < volume.size(); ++i) {
    planes[i % count * (volume.size() / count) + i / count] = volume[i];
  }
  return planes;
}

/// What `write(out, arguments...)` leaves in `size` values that start as rubbish.
template <typename T, typename Write, typename... Arguments>
std::vector<T> Output(size_t size, const Write& write, const Arguments&... arguments) {
  std::vector<T> out(size, 77);
  write(out.data(), arguments...);
  return out;
}

}  // namespace rq::test
