/*
 * Places camera 1's rectification sideways by changing the first row of its homography. One way
 * copies the column offset of a reference matrix, and another measures the disparities of matched
 * pairs and lifts the farthest to a target. The third, `ZoneSurvey`, gathers its statistics in the
 * constructor and answers `ShiftFor` from them. Both measuring ways map the pairs through the
 * rectifications first and drop those with large row errors.
 */
#include "selfcal/horizontal_offset.h"

#include <algorithm>
#include <cmath>

namespace rq {
namespace {

// Lengths in pixels of an image of the reference width.
constexpr int kReferenceWidth = 1280;
constexpr f64 kPerReferenceWidth = 1.0 / kReferenceWidth;
constexpr f64 kRowBand = 5;
constexpr f64 kHistogramReach = 256;
constexpr f64 kFarSceneReach = 100;
constexpr f64 kNeighbourGap = 2;
constexpr f64 kTargetDisparity = 3;

/// Negative disparities are believed when more than one pair in so many has one.
constexpr u32 kNegativesOneInAtReference = 10;
constexpr u32 kNegativesOneIn = 40;

/// A disparity is well populated when more pairs than this have it.
constexpr int kSparseCount = 5;

/// `pixels` in proportion to `width`, and exact at the reference width.
f64 AtWidth(f64 pixels, u16 width) {
  return width == kReferenceWidth ? pixels : width * (pixels * kPerReferenceWidth);
}

/// The shift that lifts the lowest of the negative disparities to `target`, passing over those that
/// have no neighbour within `gap`.
f64 ShiftFromNegatives(std::vector<f64>& negatives, f64 gap, f64 target) {
  // A lone negative has no neighbour to confirm it, so it counts only when it lies within `gap` of
  // zero: with a gap of 2 and a target of 3, -1.5 gives 4.5 and -6 gives 0.
  if (negatives.size() == 1) return negatives[0] > -gap ? target - negatives[0] : 0;
  std::sort(negatives.begin(), negatives.end());
  // With a gap of 2, the values -30, -8 and -7 pass over the isolated -30 and settle on -8, so a
  // target of 3 gives a shift of 11.
  const auto lowest = std::adjacent_find(negatives.begin(), negatives.end(),
                                         [gap](f64 low, f64 next) { return next - low < gap; });
  return lowest != negatives.end() ? target - *lowest : 0;
}

/// The last column or row of a zone, within an image of `size`.
int ZoneEnd(u16 start, u16 length, u16 size) {
  return std::min<int>(static_cast<u16>(start + length), size - 1);
}

}  // namespace

void ShiftSideways(f64* m, f64 shift) {
  // Adding `shift` times the third row to the first adds `shift` to x / w, whatever the w of the
  // point.
  for (int column = 0; column < 3; ++column) m[column] = std::fma(shift, m[6 + column], m[column]);
}

u32 Dw_AlignXTranslation(f64* m, const f64* reference) {
  const f64 wanted = reference[2] / reference[8];
  Store(m, Scaled(Load<Mat3>(m), 1 / m[8]));
  ShiftSideways(m, wanted - m[2] / m[8]);
  return 1;
}

void Dw_HorizontalShift_Estimate(u32 count, const PointMatch* pairs, PairGeometry* geometry,
                                 u16 width) {
  const f64 scale = width * kPerReferenceWidth;
  const int bins = SurveyLimitsFor(width).reach;
  const f64 target = AtWidth(kTargetDisparity, width);

  std::vector<f64> negatives;
  // Starting at the target keeps the shift from falling below 0: a nearest rounded value of 1
  // gives 3 - 1 = 2, while one of 7 leaves 0.
  f64 lowestPositive = target;
  for (u32 i = 0; i < count; ++i) {
    const PointMatch pair = Transformed(geometry->rect1.data(), geometry->rect2.data(), pairs[i]);
    const f64 disparity = pair.Disparity();
    const f64 rounded = std::trunc(std::abs(disparity) + 0.5);
    if (std::abs(pair.RowError()) > kRowBand * scale) continue;
    if (std::abs(disparity) > kFarSceneReach * scale || rounded >= bins) continue;
    if (disparity > 0) lowestPositive = std::min(lowestPositive, rounded);
    if (disparity < 0) negatives.push_back(disparity);
  }

  const u32 oneIn = width == kReferenceWidth ? kNegativesOneInAtReference : kNegativesOneIn;
  // `count` includes the pairs dropped above, and the quotient is whole: 95 pairs need 10
  // negatives at width 1280, but 3 at other widths.
  const f64 shift = negatives.size() > count / oneIn
                        ? ShiftFromNegatives(negatives, AtWidth(kNeighbourGap, width), target)
                        : target - lowestPositive;
  ShiftSideways(geometry->rect1.data(), shift);
}

SurveyLimits SurveyLimitsFor(u16 width) {
  return {static_cast<int>(kHistogramReach * width * kPerReferenceWidth),
          kRowBand * width * kPerReferenceWidth};
}

ZoneSurvey::ZoneSurvey(std::span<const PointMatch> pairs, const f64* rect1, const f64* rect2,
                       const FocusZone& zone, u16 w, u16 h, SurveyLimits limits)
    : reach_(limits.reach), histogram_(2 * limits.reach) {
  const int right = ZoneEnd(zone.x, zone.width, w);
  const int bottom = ZoneEnd(zone.y, zone.height, h);
  for (const PointMatch& undistorted : pairs) {
    const PointMatch pair = Transformed(rect1, rect2, undistorted);
    const f64 disparity = pair.Disparity();
    const int whole = SaturateCast<i16>(disparity);
    const bool aligned = std::abs(pair.RowError()) < limits.band;
    // The range test keeps the index below within the 2 x `reach_` bins.
    if (!aligned || whole < -reach_ || whole >= reach_) continue;
    ++histogram_[whole + reach_];
    smallest_ = std::min(smallest_, disparity);
    if (pair.x2 >= zone.x && pair.x2 <= right && pair.y2 >= zone.y && pair.y2 <= bottom) {
      foundZone_ = true;
      largestInZone_ = std::max(largestInZone_, disparity);
    }
  }
}

// Means something only once `FoundZone()` is true, as `largestInZone_` otherwise still holds its
// starting value of -1000.
f64 ZoneSurvey::ShiftFor(f64 expected) const {
  const f64 shift = expected - largestInZone_;
  const int first = SaturateCast<i16>(smallest_);
  const int end = std::min(first + SaturateCast<u16>(largestInZone_ - first), reach_);
  for (int disparity = first; disparity < end; ++disparity) {
    // The scan runs upwards, so the lowest bin with more than 5 pairs decides for those above it.
    // With a shift of -10, a populated 4 would become -6 and the answer is 0, while a populated 12
    // becomes 2 and the shift stands.
    if (histogram_[disparity + reach_] > kSparseCount) return disparity + shift < 0 ? 0 : shift;
  }
  return shift;
}

}  // namespace rq
