// The most frequent disparity among the donors of a window.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "refinement/postprocess/donors.h"

namespace rq {

/// Finds the modes of many windows, fastest when each has that of the one before.
class alignas(64) ModeFinder {
 public:
  /// Values are read in groups of this many, short enough to fit the rows of a window closely.
  static constexpr int kGroup = 8;

  /// The smallest of the most frequent values, or `kDispNone` without a donor.
  u16 Find(const Donors& donors, PixelWindow window, const Colour& colour);

  /// The values of the donors among fillers of `kDispNone` or a little more, until the next call.
  std::span<const u16> Collect(const Donors& donors, PixelWindow window, const Colour& colour);

 private:
  u16 CountVotes(std::span<const u16> votes, u16 lowest, u16 highest);

  u16 previous_ = 0;
  std::vector<u16> votes_;
  std::array<u32, kDispNone + kGroup> counts_{};  // those of values are 0 between calls
};

}  // namespace rq
