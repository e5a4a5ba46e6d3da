/*
 * Matches two rectified images, grades how well the pairs line up and, where that is poor or the
 * caller insists, refines camera 1 and derives a new rectification. One pair list runs through the
 * steps: the first grading and the disparity test read it in rectified pixels, then it is
 * converted in place to camera pixels for refinement, placement and the second grading. The
 * geometry gets its rectifying matrices from the refinement; placement then shifts camera 1's, and
 * delivery inverts both. A step that fails returns 0 before any output matrix is written.
 */
#include "selfcal/estimator.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "geometry/svd.h"
#include "selfcal/camera_refinement.h"
#include "selfcal/fundamental_ransac.h"
#include "selfcal/horizontal_offset.h"

namespace rq {
namespace {

/// No scene has negative disparities, so more than this share of them calls for a correction.
constexpr f64 kNegativeShareLimit = 0.01;

/// Over a distance in millimetres, this is the 1e6 / Z of `Dw_Record_Geometry`.
constexpr f32 kInverseDistanceScale = 1e7F;

Mat3 WithSquarePixels(Mat3 k) {
  k[0] = k[4] = (k[0] + k[4]) * 0.5;
  return k;
}

bool HasManyNegativeDisparities(const std::vector<PointMatch>& pairs) {
  const auto negatives = std::count_if(pairs.begin(), pairs.end(),
                                       [](const PointMatch& pair) { return pair.Disparity() < 0; });
  // The first test also keeps an empty list from dividing by zero. The limit itself passes: 1
  // negative pair in 100 is tolerated, 2 are not.
  return negatives > 0 &&
         static_cast<f64>(negatives) / static_cast<f64>(pairs.size()) > kNegativeShareLimit;
}

/// The distance in millimetres that the lens is focused on, if it is known and near.
std::optional<f32> NearFocusDistance(const FocusModel& focus, f64 lensPosition) {
  const VcmCode code = ToVcmCode(lensPosition);
  const f32 travel = static_cast<f32>(code) - focus.vcmInfinity;
  // Travel must have the sign of the slope, whichever way the codes run. This also rules out a
  // zero slope and zero travel, either of which would put a zero into the divisions below.
  const bool extended = (travel > 0 && focus.vcmSlope > 0) || (travel < 0 && focus.vcmSlope < 0);
  if (code == kVcmCodeNone || !extended) return std::nullopt;
  const f32 imageDistance = travel / focus.vcmSlope + focus.focalLength;
  // The thin lens equation solved for the object's distance. With a focal length of 4 mm and an
  // extension of 0.04 mm, 4.04 * 4 / 0.04 gives 404 mm, which counts as near.
  const f32 distance = imageDistance * focus.focalLength / (imageDistance - focus.focalLength);
  if (distance > kNearFocusLimit) return std::nullopt;
  return distance;
}

/// The disparity that the record gives an object at `distance` millimetres, in an image of `width`.
f32 ExpectedDisparity(const CalibRecord512& record, f32 distance, u16 width) {
  f64 slope = 0;
  f64 intercept = 0;
  Dw_Record_Geometry(&record, &slope, &intercept);
  // The slope belongs to the record's image width, and disparities shrink with the image. From a
  // width of 4000 to one of 1000, a slope of 100 becomes 400; an inverse distance 18000 above the
  // intercept then gives 45 pixels instead of 180.
  const f32 scaledSlope = static_cast<f32>(record.camera1.imageWidth) * static_cast<f32>(slope) /
                          static_cast<f32>(width);
  return std::max(0.0F,
                  (kInverseDistanceScale / distance - static_cast<f32>(intercept)) / scaledSlope);
}

/// Slides camera 1's new rectification into place: by the object in focus when that is near, and
/// by the farthest pairs otherwise.
void PlaceHorizontally(PairGeometry& geometry, const std::vector<PointMatch>& pairs,
                       const ImagePair& images, const CalibRecord512& record, const FocusZone& zone,
                       f64 lensPosition) {
  const std::optional<f32> distance = NearFocusDistance(FocusOf(record.camera2), lensPosition);
  if (!zone.valid || !distance) {
    Dw_HorizontalShift_Estimate(pairs.size(), pairs.data(), &geometry, images.w);
    return;
  }
  const ZoneSurvey survey(pairs, geometry.rect1.data(), geometry.rect2.data(), zone, images.w,
                          images.h, SurveyLimitsFor(images.w));
  // If the zone isn't found, the matrix keeps the position it had on entry.
  if (survey.FoundZone()) {
    const f32 expected = ExpectedDisparity(record, *distance, images.w);
    ShiftSideways(geometry.rect1.data(), survey.ShiftFor(expected));
  }
}

}  // namespace

u32 Dw_Estimate(DeformResult* result, const ImagePair& images, const StereoCameras& cameras,
                f64* outH1, f64* outH2, Vec3* angles1, const CalibRecord512* record,
                const FocusZone& zone, u32 always, f64 lensPosition) {
  std::vector<PointMatch> pairs = MatchImages(images);
  if (pairs.size() < kFundamentalSample) return 0;
  KeepInliers(pairs, images);

  const DeformGrade found = GradeAsFound(result, pairs, images);
  // By now the status and `levelsA` are in `result`, so they are reported even when nothing is
  // corrected.
  if (always != 1 && found.verdict.status == 0 && !HasManyNegativeDisparities(pairs)) return 0;

  // Must follow the disparity test, which needs rectified pixels, and precede the refinement,
  // which needs camera pixels.
  Dw_Pairs_Transform(cameras.h1.data(), cameras.h2.data(), pairs.size(), pairs.data());
  PairGeometry geometry = StartingGeometry(cameras);
  if (Dw_Refine(pairs.size(), pairs.data(), &geometry) < 0) return 0;
  Dw_AlignXTranslation(geometry.rect1.data(), InverseOrZero(cameras.h1).data());
  PlaceHorizontally(geometry, pairs, images, *record, zone, lensPosition);
  if (!DeliverCorrection(geometry, outH1, outH2, angles1)) return 0;
  GradeAsCorrected(result, found, pairs, images, geometry);
  return 1;
}

VcmCode ToVcmCode(f64 lensPosition) {
  if (!std::isfinite(lensPosition)) return kVcmCodeNone;
  return static_cast<VcmCode>(SaturateCast<i32>(lensPosition));
}

void KeepInliers(std::vector<PointMatch>& pairs, const ImagePair& images) {
  // Goes in as the number of pairs and comes back as the number kept; the resize relies on those
  // standing at the front of the list.
  auto count = static_cast<u32>(pairs.size());
  Feat_RansacPairs(&count, pairs.data(), images.w, images.h);
  pairs.resize(count);
}

DeformGrade GradeAsFound(DeformResult* result, const std::vector<PointMatch>& pairs,
                         const ImagePair& images) {
  DeformGrade grade;
  Dw_Rectification_Evaluate(&grade.verdict, &grade.scores, &grade.dyScores,
                            static_cast<i32>(pairs.size()), pairs.data(), images.w, images.h);
  result->status = grade.verdict.status;
  result->levelsA = grade.verdict.levels;
  return grade;
}

DeformGrade GradeAsCorrected(DeformResult* result, DeformGrade grade,
                             const std::vector<PointMatch>& pairs, const ImagePair& images,
                             const PairGeometry& geometry) {
  // `result->status` is left alone, so it still tells how the images were found.
  Dw_Correction_Evaluate(pairs.data(), static_cast<i32>(pairs.size()), images.w, images.h,
                         &grade.verdict, &grade.scores, &grade.dyScores, geometry.rect1.data(),
                         geometry.rect2.data());
  result->levelsB = grade.verdict.levels;
  return grade;
}

PairGeometry StartingGeometry(const StereoCameras& cameras) {
  return {.k1 = WithSquarePixels(cameras.camera1.k),
          .k2 = WithSquarePixels(cameras.camera2.k),
          .angles1 = cameras.angles1,
          .angles2 = cameras.angles2};
}

bool DeliverCorrection(const PairGeometry& geometry, f64* outH1, f64* outH2, Vec3* angles1) {
  const Mat3 h1 = InverseOrZero(geometry.rect1);
  // Tested after a round trip through single precision, since a matrix that is invertible in
  // double precision can become singular when rounded. It comes before the first store so that a
  // refusal leaves all outputs untouched.
  if (!FiniteInverse(Widened(Narrowed(h1)))) return false;
  Store(outH1, h1);
  Store(outH2, InverseOrZero(geometry.rect2));
  *angles1 = geometry.angles1;
  return true;
}

}  // namespace rq
