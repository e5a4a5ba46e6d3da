// Highway, dispatched statically: the compiler's flags choose NEON or AVX2.
#pragma once

#include <hwy/highway.h>

#include "base/types.h"

namespace rq {

namespace hn = hwy::HWY_NAMESPACE;

/// Covers [0, count) with calls of `kernel(d, i)`, each of which handles the lanes of the tag `d`
/// from index i on: whole vectors of `T` first, then what is left one lane at a time.
template <typename T, typename Kernel>
HWY_INLINE void ForEachVector(int count, const Kernel& kernel) {
  const hn::ScalableTag<T> whole;
  const int lanes = static_cast<int>(hn::Lanes(whole));
  int i = 0;
  for (; i + lanes <= count; i += lanes) kernel(whole, i);
  for (; i < count; ++i) kernel(hn::CappedTag<T, 1>(), i);
}

/// |a - b| of unsigned 8- or 16-bit lanes.
template <typename V>
HWY_INLINE V AbsDiffLanes(V a, V b) {
  return hn::Or(hn::SaturatedSub(a, b), hn::SaturatedSub(b, a));
}

}  // namespace rq
