// Row alignment leaves camera 1's new rectification free to slide sideways, which changes every
// disparity alike. These are the ways to place it. Pairs are in undistorted camera pixels.
#pragma once

#include <span>
#include <vector>

#include "selfcal/monitor.h"
#include "selfcal/pairs.h"

namespace rq {

/// Moves the image that the homography `m` (3x3) maps to by `shift` pixels to the right.
void ShiftSideways(f64* m, f64 shift);

/// Scales `m` so that its last entry is 1, then shifts it so that it takes the origin to the same
/// column as `reference` does. Returns 1.
u32 Dw_AlignXTranslation(f64* m, const f64* reference);

/// Shifts `geometry->rect1` to the right, if need be, until the farthest of the well-aligned pairs
/// has a disparity of 3 pixels at a width of 1280, and in proportion at others.
void Dw_HorizontalShift_Estimate(u32 count, const PointMatch* pairs, PairGeometry* geometry,
                                 u16 width);

/// Which pairs a `ZoneSurvey` trusts.
struct SurveyLimits {
  int reach;  ///< whole disparities from -reach to reach - 1
  f64 band;   ///< row errors below this
};

/// The limits for images of `width`: 256 and 5 pixels at 1280, and in proportion at others.
SurveyLimits SurveyLimitsFor(u16 width);

/// The disparities of the pairs, for placing the rectification by the known distance of what lies
/// in the focus zone of camera 2's `w` x `h` image.
class ZoneSurvey {
 public:
  ZoneSurvey(std::span<const PointMatch> pairs, const f64* rect1, const f64* rect2,
             const FocusZone& zone, u16 w, u16 h, SurveyLimits limits);

  bool FoundZone() const { return foundZone_; }

  /// The shift that gives the nearest pair of the zone the disparity `expected`; 0 if that would
  /// make a well-populated disparity negative.
  f64 ShiftFor(f64 expected) const;

 private:
  static constexpr f64 kFarOut = 1000;

  int reach_;
  std::vector<int> histogram_;  ///< of the whole image, from the disparity -`reach_` on
  f64 smallest_ = kFarOut;
  f64 largestInZone_ = -kFarOut;
  bool foundZone_ = false;
};

}  // namespace rq
