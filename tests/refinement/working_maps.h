// Small maps and guides for the tests of post-processing, and the plain definition of a region.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "matching/workspace.h"
#include "refinement/regions/cross_arms.h"
#include "tests/support/random.h"

namespace rq::test {

using Map = std::vector<u16>;
using Bytes = std::vector<u8>;
using Records = std::vector<CrossArmRecord>;

inline constexpr u16 kNone = kDispNone;

struct PackedArmMaps {
  Map vertical;
  Map horizontal;
};

/// While it lives the matcher is set up for maps of this size, with 16 codes to a pixel.
struct WorkingMaps {
  WorkingMaps(int columns, int rows, int dispCount = 8) : width(columns), height(rows) {
    if (Sm_Context_Init(2 * width, 2 * height, 0, kColourModeBoth, 1 - 2 * dispCount, 0, 0, 1) !=
        kPipeOk) {
      throw std::invalid_argument("the matcher refuses the range");
    }
  }

  int At(int x, int y) const { return y * width + x; }
  bool Contains(int x, int y) const { return x >= 0 && x < width && y >= 0 && y < height; }
  Bytes FlatGuide() const { return Bytes(3 * size, 100); }

  template <typename T>
  std::vector<T> Read(const T* plane) const {
    return {plane, plane + size};
  }

  /// Calls `body(x, y)` in reading order for the part of a rectangle that lies inside; its last
  /// column and row are included.
  template <typename Body>
  void ForEachIn(int left, int top, int right, int bottom, const Body& body) const {
    for (int y = std::max(top, 0); y <= std::min(bottom, height - 1); ++y) {
      for (int x = std::max(left, 0); x <= std::min(right, width - 1); ++x) body(x, y);
    }
  }

  template <typename Body>
  void ForEachPixel(const Body& body) const {
    ForEachIn(0, 0, width, height, body);
  }

  /// Paints `count` rectangles of random size; `valueOf()` gives the sample for each.
  template <typename T, typename ValueOf>
  void Patch(T* plane, int count, int largest, const ValueOf& valueOf) {
    for (int i = 0; i < count; ++i) {
      const int left = random.Integer(-largest / 2, width - 1);
      const int top = random.Integer(-largest / 2, height - 1);
      const int right = left + random.Integer(0, largest);
      const int bottom = top + random.Integer(0, largest);
      const T value = valueOf();
      ForEachIn(left, top, right, bottom, [&](int x, int y) { plane[At(x, y)] = value; });
    }
  }

  /// Patches of colour, black and white among them, under noise as large as the arms' threshold.
  Bytes PatchyGuide() {
    Bytes guide = FlatGuide();
    for (int c = 0; c < 3; ++c) {
      Patch(&guide[c * size], 3 + size / 400, 20, [&] { return 49 * random.Integer(0, 5); });
    }
    for (u8& sample : guide) sample += random.Integer(0, 10);
    return guide;
  }

  /// Noisy patches of disparity, with holes both large and scattered.
  Map PatchyMap() {
    Map map(size, 60);
    Patch(map.data(), 3 + size / 200, 20, [&] { return random.Integer(0, 400); });
    for (u16& value : map) value = random.Integer(0, 5) == 0 ? kNone : value + random.Integer(0, 9);
    Patch(map.data(), 1 + size / 400, 24, [] { return kNone; });
    return map;
  }

  /// Whether two pixels differ by at most `luma` in the first plane and `chroma` in the others.
  bool Alike(const Bytes& guide, int p, int q, int luma, int chroma) const {
    const auto difference = [&](int c) {
      return std::abs(guide[c * size + p] - guide[c * size + q]);
    };
    return difference(0) <= luma && difference(1) <= chroma && difference(2) <= chroma;
  }

  Records RecordsOf(const Bytes& guide, u8 mode = 0) const {
    Records records(size);
    Ref_CrossRecord_Build(records.data(), guide.data(), mode);
    return records;
  }

  PackedArmMaps PackedArmsOf(const Bytes& guide) const {
    PackedArmMaps arms{Map(size), Map(size)};
    Ref_CrossArms_Build(arms.vertical.data(), arms.horizontal.data(), guide.data(), width, height);
    return arms;
  }

  /// Calls `body(i)` for each pixel of the cross region of (x, y).
  template <typename Body>
  void ForEachInRegion(const Records& arms, int x, int y, const Body& body) const {
    for (int v = y - arms[At(x, y)].up + 1; v < y + arms[At(x, y)].down; ++v) {
      for (int u = x - arms[At(x, v)].left + 1; u < x + arms[At(x, v)].right; ++u) body(At(u, v));
    }
  }

  const int width;
  const int height;
  const int size = width * height;
  SmParams& params = *Sm_Params_Get();
  SmWorkspace& work = *Sm_Workspace_Get();
  Random random;
  ScopedContextRelease release;
};

}  // namespace rq::test
