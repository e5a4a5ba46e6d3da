/*
 * Supplies the median that ranks hypotheses and the filter that keeps the marked pairs.
 */
#include "selfcal/ransac.h"

namespace rq {

f64 MedianError(std::span<f64> errors) {
  if (errors.empty()) return std::numeric_limits<f64>::infinity();
  const auto middle = errors.begin() + std::ssize(errors) / 2;
  std::nth_element(errors.begin(), middle, errors.end());
  if (errors.size() % 2 != 0) return *middle;
  // The lower half now stands before `middle`, so its largest is the other central value: 9, 1, 5,
  // 3 gives (3 + 5) / 2 = 4.
  return (*std::max_element(errors.begin(), middle) + *middle) * 0.5;
}

u16 CopyInliers(PointMatch* out, const PointMatch* pairs, std::span<const u8> mask) {
  u16 count = 0;
  for (size_t i = 0; i < mask.size(); ++i) {
    if (mask[i] != 0) out[count++] = pairs[i];
  }
  return count;
}

}  // namespace rq
