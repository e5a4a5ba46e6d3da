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

/// `ForEachVector` for kernels that may see an index twice: the last vector ends at `count`.
template <typename T, typename Kernel>
HWY_INLINE void ForEachVectorOverlapping(int count, const Kernel& kernel) {
  const hn::ScalableTag<T> whole;
  const int lanes = static_cast<int>(hn::Lanes(whole));
  if (count >= lanes) {
    for (int i = 0; i < count; i += lanes) kernel(whole, HWY_MIN(i, count - lanes));
  } else {
    for (int i = 0; i < count; ++i) kernel(hn::CappedTag<T, 1>(), i);
  }
}

/// As many narrower samples as `d` has lanes, widened to them.
template <typename D, typename Narrow>
HWY_INLINE auto LoadWidened(D d, const Narrow* samples) {
  return hn::PromoteTo(d, hn::LoadU(hn::Rebind<Narrow, D>(), samples));
}

/// |a - b| of unsigned 8- or 16-bit lanes.
template <typename V>
HWY_INLINE V AbsDiffLanes(V a, V b) {
  return hn::Or(hn::SaturatedSub(a, b), hn::SaturatedSub(b, a));
}

}  // namespace rq
