// Whole-pixel positions of corners and their matches.
#pragma once

#include "base/types.h"

namespace rq {

template <typename T>
struct FeaturePoint {
  T x = 0;  ///< column
  T y = 0;  ///< row

  bool operator==(const FeaturePoint&) const = default;
};

using FeaturePoint16 = FeaturePoint<i16>;
using FeaturePoint32 = FeaturePoint<i32>;

/// Keeps the low 16 bits of each coordinate.
constexpr FeaturePoint16 Point16(int x, int y) {
  return {static_cast<i16>(x), static_cast<i16>(y)};
}

}  // namespace rq
