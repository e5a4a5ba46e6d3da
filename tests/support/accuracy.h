// How near a disparity map comes to the truth. All values are map codes; `kDispNone` in the truth
// marks a pixel that is not known.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "base/disparity.h"

namespace rq::test {

/// The percentage of known pixels that are missing or, less `offset`, off by more than `tolerance`.
inline f64 BadShare(const std::vector<u16>& map, const std::vector<u16>& truth, int tolerance,
                    int offset = 0) {
  size_t known = 0;
  size_t bad = 0;
  for (size_t i = 0; i < truth.size(); ++i) {
    if (truth[i] == kDispNone) continue;
    ++known;
    bad += map[i] == kDispNone || std::abs(map[i] - offset - truth[i]) > tolerance;
  }
  return 100.0 * bad / known;
}

/// The median of map less truth, over the pixels that have both.
inline int MedianOffset(const std::vector<u16>& map, const std::vector<u16>& truth) {
  std::vector<int> errors;
  for (size_t i = 0; i < truth.size(); ++i) {
    if (map[i] != kDispNone && truth[i] != kDispNone) errors.push_back(map[i] - truth[i]);
  }
  if (errors.empty()) return kDispNone;
  std::nth_element(errors.begin(), errors.begin() + errors.size() / 2, errors.end());
  return errors[errors.size() / 2];
}

/// The percentage of pixels in which two maps differ by at most one code.
inline f64 ShareWithinOneCode(const std::vector<u16>& a, const std::vector<u16>& b) {
  size_t near = 0;
  for (size_t i = 0; i < a.size(); ++i) near += std::abs(a[i] - b[i]) <= 1;
  return 100.0 * near / a.size();
}

}  // namespace rq::test
