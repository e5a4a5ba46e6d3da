// A coarse summary of where donors of which colours lie. It spares most of the searches that would
// find nothing, which in a large hole are nearly all.
#pragma once

#include <atomic>
#include <vector>

#include "refinement/postprocess/donors.h"

namespace rq {

/// For each tile of a map, the range of colours for which it may hold a donor.
class DonorTiles {
 public:
  static constexpr int kSize = 16;

  explicit DonorTiles(const Donors& donors);

  /// Notes a new donor. Other threads may read meanwhile, or add to other tiles.
  void Add(int x, int y, const Colour& colour) { Widen(x / kSize, y / kSize, colour, colour); }

  /// A part of the window that holds all its donors for `colour`. It may be empty.
  PixelWindow Narrow(PixelWindow window, const Colour& colour) const;

 private:
  void SummariseBand(const Donors& donors, int top, int bottom);
  void Widen(int column, int row, const Colour& lowest, const Colour& highest);

  ColourTolerance tolerance_;
  int columns_;
  std::vector<std::atomic<u64>> ranges_;
};

}  // namespace rq
