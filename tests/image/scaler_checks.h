// Running a scaler on a plane whose surroundings would show a stray write.
#pragma once

#include <gmock/gmock.h>

#include <ostream>
#include <utility>
#include <vector>

#include "base/types.h"
#include "tests/support/random.h"

namespace rq::test {

struct Sizes {
  int srcW, srcH, dstW, dstH;
};

inline std::ostream& operator<<(std::ostream& out, Sizes s) {
  return out << s.srcW << " x " << s.srcH << " to " << s.dstW << " x " << s.dstH;
}

/// Each size in turn 0 or negative, and all of them at once in ratios that have a path of their
/// own.
inline constexpr Sizes kEmptySizes[] = {
    {0, 4, 8, 8},  {4, -4, 8, 8},    {4, 4, -8, 8},    {4, 4, 8, 0},     {0, 0, 0, 0},
    {4, 0, 16, 0}, {-4, -4, -8, -8}, {-4, -4, -2, -2}, {-4, 4, -16, 16}, {-4, -4, -4, -4}};

/// Where the samples of a `width` x `height` plane lie in memory.
struct Layout {
  int width, height;
  int pitch = 1;
  int stride = width;  ///< in pixels

  size_t Index(int x, int y) const { return (Area(y, stride) + x) * pitch; }
};

/// The samples, row by row, that `write(dst)` makes. Any other write nearby fails the test.
template <typename T, typename Write>
std::vector<T> Written(Layout layout, const Write& write) {
  constexpr T kUntouched = 0xA5;
  constexpr int kMargin = 67;
  const size_t size = layout.width > 0 && layout.height > 0 ? layout.Index(0, layout.height) : 0;
  std::vector<T> memory(size + 2 * kMargin, kUntouched), samples;
  T* dst = memory.data() + kMargin;
  write(dst);
  for (int y = 0; y < layout.height; ++y) {
    for (int x = 0; x < layout.width; ++x) {
      samples.push_back(std::exchange(dst[layout.Index(x, y)], kUntouched));
    }
  }
  EXPECT_TRUE(memory == std::vector<T>(memory.size(), kUntouched)) << "wrote outside the plane";
  return samples;
}

template <typename T>
using Scaler = void (*)(T* dst, const T* src, i32 srcW, i32 srcH, i32 dstW, i32 dstH);

}  // namespace rq::test
