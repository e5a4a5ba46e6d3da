// Reproducible test data: the same numbers with every compiler and on every processor.
#pragma once

#include <limits>
#include <random>
#include <vector>

#include "base/types.h"

namespace rq::test {

class Random {
 public:
  explicit Random(u32 seed = 1) : engine_(seed) {}

  /// An integer from `low` to `high`, both included.
  i64 Integer(i64 low, i64 high) { return low + static_cast<i64>(engine_() % (high - low + 1)); }

  /// A number from `low` up to `high`.
  f64 Real(f64 low, f64 high) { return low + (high - low) * (engine_() / 4294967296.0); }

  /// `count` integers from `low` to `high`, by default any value of `T`.
  template <typename T>
  std::vector<T> Samples(size_t count, i64 low = std::numeric_limits<T>::min(),
                         i64 high = std::numeric_limits<T>::max()) {
    std::vector<T> samples(count);
    for (T& sample : samples) sample = static_cast<T>(Integer(low, high));
    return samples;
  }

 private:
  std::mt19937 engine_;
};

}  // namespace rq::test
