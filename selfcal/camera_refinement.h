// Corrects camera 1's rotation and intrinsics so that the matched pairs fit the two cameras again.
#pragma once

#include <span>
#include <vector>

#include "selfcal/pairs.h"

namespace rq {

/// What is refined: changes of camera 1's angles in degrees, then relative changes of its focal
/// length and of its principal point's two coordinates.
enum RefineParam {
  kTurnX,
  kTurnY,
  kTurnZ,
  kFocalScale,
  kCentreXScale,
  kCentreYScale,
  kRefineParams
};

/// Where set, receives the `kRefineParams` final parameters of every refinement.
extern f64* RefineParamSink;

/// A pair and its latest error.
struct RankedPair {
  f64 error;
  u32 index;
};

/// What the cost is computed from.
struct RefineProblem {
  RefineProblem(std::span<const PointMatch> matches, const PairGeometry& start);

  std::span<const PointMatch> pairs;
  PairGeometry geometry;
  Mat3 rays2;               ///< camera 2's pixel to its direction in the rectified view
  std::vector<f64> errors;  ///< in the order of `pairs`
  /// In the order of the previous evaluation, which the next one hardly changes.
  std::vector<RankedPair> ranking;
};

/// Writes to `hx`, in ascending order, the `n` smallest Sampson errors under the `m` =
/// `kRefineParams` parameters `p`. Allocates nothing.
void Dw_RefineCost(const f64* p, f64* hx, int m, int n, RefineProblem* problem);

/// Minimises the squares of the smaller 80 percent of the pairs' errors; the pairs are in
/// undistorted camera pixels. Camera 1 turns by at most 3 degrees about x and y and 1.5 about z;
/// its focal length changes by at most 5 percent and its principal point's row by 2.
/// Returns the number of iterations, or -1 for 6 pairs or fewer and for errors that are not finite.
/// In either case the derived fields of `geometry` are filled.
i32 Dw_Refine(u32 count, const PointMatch* pairs, PairGeometry* geometry);

}  // namespace rq
