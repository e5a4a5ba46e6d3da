// The recurrence of semi-global matching (Hirschmueller 2008), one image row at a time.
//
// A path's cost at a pixel is the pixel's matching cost plus the cheapest way to reach that
// disparity from the predecessor q, less the smallest cost m at q:
//
//   L(k) = C(k) + min(Lq(k), Lq(k - 1) + P1, Lq(k + 1) + P1, m + P2) - m
//
// and L = C where a path enters the image. C + P1 + P2 and C + 2 P2 must stay below 32768.
#pragma once

#include <functional>
#include <vector>

#include "base/buffer.h"
#include "base/plane.h"
#include "matching/sgm_direction.h"

namespace rq {

/// Writes the penalties of the pixels of image row `y`.
using PenaltyRows = std::function<void(SgmPenalty* row, int y)>;

/// The paths of one direction, as far as a sweep has taken them. A copy can go on from there.
class PathFront {
 public:
  PathFront(Travel travel, PenaltyRows penalties);
  PathFront(const PathFront& other);
  PathFront(PathFront&&) = default;
  PathFront& operator=(PathFront&&) = default;

 private:
  friend class SgmSweep;

  Travel travel_;
  PenaltyRows penalties_;
  Buffer<u16> states_;  ///< Lq - m for each path that crosses a row
};

/// Takes the paths of up to eight directions through the image together.
class SgmSweep {
 public:
  explicit SgmSweep(std::vector<PathFront> fronts);

  /// Takes every path through image row `y` of a volume. Rows must come in the order in which the
  /// paths meet them. Returns, for each pixel, a row of path costs summed over the directions,
  /// modulo 65536; it is valid until the next call. `Cost` is u8 or u16.
  template <typename Cost>
  ConstPlane16 Advance(const Cost* volume, int y);

  /// The same without the sums, for a sweep that only carries its fronts on.
  template <typename Cost>
  void Pass(const Cost* volume, int y);

  const std::vector<PathFront>& fronts() const { return fronts_; }

 private:
  template <bool kSummed, typename Cost>
  void Step(const Cost* volume, int y);

  std::vector<PathFront> fronts_;

  Buffer<u16> sums_;
  Buffer<SgmPenalty> penalties_;
  std::vector<u16> paddedCosts_;  ///< empty when the costs fill whole vectors as they are
};

}  // namespace rq
