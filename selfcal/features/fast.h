// The FAST-12 corners of a rectangle, thinned to those that stand out from their neighbours.
#pragma once

#include <span>

#include "base/parallel.h"
#include "base/plane.h"

namespace rq {

struct ScoredCorner {
  u16 x;
  u16 y;
  u8 score;  ///< the largest threshold at which it passes the segment test
};

/// Searches rectangles of one size. The threads of a loop may share it; no search allocates.
class Fast12Detector {
 public:
  Fast12Detector(int width, int height);

  /// The pixels of the rectangle from (x0, y0) on that pass at `threshold` and score higher than
  /// each of their up to eight neighbours in it, in raster order. The list is the calling thread's
  /// until its next search. The rectangle must lie at least 3 pixels inside the image.
  std::span<ScoredCorner> Search(const u8* image, i32 stride, u8 threshold, int x0, int y0);

 private:
  int width_;
  int height_;
  int pitch_;
  ThreadScratch<u8> contrasts_;  ///< three rows, each with zeros before and after it
  ThreadScratch<ScoredCorner> corners_;
};

}  // namespace rq
