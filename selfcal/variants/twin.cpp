/*
 * Grades how well a stereo pair still fits its calibration, and corrects the calibration when the
 * mode calls for it. Matched pairs are filtered, reduced to inliers and graded; the mode and the
 * first verdict then decide whether they go on to refinement, sideways placement and a second
 * grading. Scores leave through the twin's global state, matrices through the caller's pointers.
 * The record behind `RefineRecordSink` links the later steps: refinement rewrites its projections,
 * and placement reads the focal length and baseline from them.
 */
#include "selfcal/variants/twin.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/svd.h"
#include "selfcal/fundamental_ransac.h"
#include "selfcal/horizontal_offset.h"
#include "selfcal/online_correction.h"
#include "selfcal/variants/twin_state.h"

namespace rq {
namespace {

constexpr size_t kMinInliers = 100;
constexpr f64 kBandTop = 208;
constexpr f64 kBandBottom = 752;
constexpr f64 kNoNeighbourDistance = 10000;
constexpr f64 kMillimetresPerCentimetre = 10;

/// The twin's limits do not follow the image's width.
constexpr SurveyLimits kSurveyLimits = {.reach = 256, .band = 5};

constexpr DeformGrade kNoGrade = {.verdict = {},
                                  .scores = {kNotGiven, kNotGiven, kNotGiven, kNotGiven},
                                  .dyScores = {kNotGiven, kNotGiven, kNotGiven}};

/// Where the twin writes its matrices.
struct TwinMatrices {
  f64* h1;
  f64* h1Second;
  f64* h1Third;
  f64* h2;
};

/// The mean distance from a first point to its nearest neighbour, against that of as many points
/// thrown at random (Clark and Evans 1954), as a score.
f64 SpreadScore(const std::vector<PointMatch>& pairs, const ImagePair& images) {
  f64 total = 0;
  for (const PointMatch& pair : pairs) {
    // A pair without a neighbour counts as 10000 pixels away. Squares are compared, so each pair
    // costs one root. The test below goes by address, so a different pair at the same spot does
    // count, at distance zero.
    f64 nearest = Square(kNoNeighbourDistance);
    for (const PointMatch& other : pairs) {
      if (&other == &pair) continue;
      nearest = std::min(nearest, Square(pair.x1 - other.x1) + Square(pair.y1 - other.y1));
    }
    total += std::sqrt(nearest);
  }
  const auto count = static_cast<f64>(pairs.size());
  // By chance, 100 pairs in 1000 x 1000 pixels would lie 0.5 x sqrt(10000) = 50 apart. A mean of
  // 25 scores half of `kBestScore`, and one of 50 or more all of it. `pairs` must not be empty.
  const f64 atRandom = 0.5 * std::sqrt(static_cast<f64>(Area(images.w, images.h)) / count);
  return std::min(kBestScore, kBestScore * (total / count) / atRandom);
}

void PublishScores(const DeformGrade& before, const DeformGrade& after) {
  DeformTwinState& state = TwinState();
  state.scoresBefore = before.scores;
  state.dyScoresBefore = before.dyScores;
  state.scoresAfter = after.scores;
  state.dyScoresAfter = after.dyScores;
}

/// The host's focus zone, or else the middle third of the image.
FocusZone ZoneInUse(const ImagePair& images) {
  // The thirds serve as offset and size alike: 960 x 720 gives a zone of 320 x 240 at (320, 240).
  const auto width = static_cast<u16>(images.w / 3);
  const auto height = static_cast<u16>(images.h / 3);
  return MonitorState().zone.valid ? MonitorState().zone : FocusZone{width, height, width, height};
}

/// Slides camera 1's new rectification into place, and makes the second and third where distances
/// are given for them. False when the distances cannot be used.
bool PlaceHorizontally(PairGeometry& geometry, const std::vector<PointMatch>& pairs,
                       const ImagePair& images, const TwinMatrices& out) {
  const std::array<f64, 3>& distances = TwinSettings().distances;
  // Beyond `nearLimit` the shift is estimated without a given distance, and the second and third
  // matrices are not written.
  if (distances[0] > TwinSettings().nearLimit) {
    Dw_HorizontalShift_Estimate(pairs.size(), pairs.data(), &geometry, images.w);
    return true;
  }
  if (RefineRecordSink == nullptr) return true;
  const bool wantsThree = distances[1] != kNotGiven;
  // The second and third distances must be given together or not at all.
  if (distances[0] == kNotGiven || wantsThree != (distances[2] != kNotGiven)) return false;

  const FocusZone zone = ZoneInUse(images);
  const auto place = [&](Mat3& rect1, f64 distance) {
    return Dw_DisparityShift(RefineRecordSink, rect1.data(), geometry.rect2.data(), zone.x, zone.y,
                             zone.width, zone.height, images.w, images.h, pairs.size(),
                             pairs.data(), distance) != 0;
  };
  // Works on a copy, so each distance starts from the unshifted matrix; for the same reason
  // `geometry.rect1` itself is placed last. Where no zone is found, the copy is stored unshifted.
  const auto placeCopy = [&](f64* h1, f64 distance) {
    Mat3 rect1 = geometry.rect1;
    place(rect1, distance);
    Store(h1, InverseOrZero(rect1));
  };
  if (wantsThree) {
    placeCopy(out.h1Second, distances[1]);
    placeCopy(out.h1Third, distances[2]);
  }
  return place(geometry.rect1, distances[0]);
}

/// Refines and places the new rectification. Leaves `pairs` in undistorted camera pixels.
u32 Correct(PairGeometry& geometry, std::vector<PointMatch>& pairs, const ImagePair& images,
            const StereoCameras& cameras, const TwinMatrices& out, Vec3* angles1) {
  const Vec3 centre1 = CameraCentre(cameras.camera1.r.data(), cameras.camera1.t.data());
  Dw_Pairs_Transform(cameras.h1.data(), cameras.h2.data(), pairs.size(), pairs.data());
  // This overload also rewrites the sink's projections, so it must run before the placement that
  // reads them. It needs the pairs in camera pixels, hence the transform above.
  if (Dw_Refine(pairs.size(), pairs.data(), &geometry, cameras.camera2.r.data(), centre1.data(),
                TwinSettings().lensCodes.data()) < 0) {
    return kDwErrRefine;
  }
  if (!PlaceHorizontally(geometry, pairs, images, out)) return kDwErrNoDistance;
  if (!DeliverCorrection(geometry, out.h1, out.h2, angles1)) return kDwErrRefine;
  if (RefineRecordSink != nullptr) {
    RefineRecordSink->camera1.rectHomography = Narrowed(Load<Mat3>(out.h1));
  }
  return kDwOk;
}

u32 Dw_EstimateTwin(DeformResult* result, f64* spread, const ImagePair& images,
                    const StereoCameras& cameras, const TwinMatrices& out, Vec3* angles1, u32 mode,
                    u8 bandFilter) {
  std::vector<PointMatch> pairs = MatchImages(images);
  // Keeps rows strictly between the limits, so 208 and 752 themselves are dropped.
  if (bandFilter == 1) {
    std::erase_if(pairs,
                  [](const PointMatch& p) { return p.y1 <= kBandTop || p.y1 >= kBandBottom; });
  }
  if (pairs.size() < kFundamentalSample) return kDwErrFewPairs;
  KeepInliers(pairs, images);
  // `spread` is left untouched when no inlier remains.
  if (!pairs.empty()) *spread = SpreadScore(pairs, images);
  if (pairs.size() < kMinInliers) {
    PublishScores(kNoGrade, kNoGrade);
    return kDwErrFewPairs;
  }

  const DeformGrade found = GradeAsFound(result, pairs, images);
  // `kTwinAlwaysCorrect` ignores the verdict, `kTwinGradeOnly` rules a correction out, and other
  // modes correct when the status is 1.
  const bool correct =
      mode == kTwinAlwaysCorrect || (mode != kTwinGradeOnly && result->status == 1);
  // Published ahead of the correction, so that a failure in it leaves the found scores on both
  // sides; success replaces them below.
  PublishScores(found, correct ? found : kNoGrade);
  if (!correct) return kDwOk;

  PairGeometry geometry = StartingGeometry(cameras);
  const u32 code = Correct(geometry, pairs, images, cameras, out, angles1);
  if (code != kDwOk) return code;

  const DeformGrade left = GradeAsCorrected(result, found, pairs, images, geometry);
  PublishScores(found, left);
  return left.verdict.status == 1 ? kDwTwinFlagged : kDwTwinClear;
}

}  // namespace

u32 Dw_ProcessTwin(f64* spread, const u8* image1, const u8* image2, u16 w, u16 h, f64* outH1,
                   f64* outH1Second, f64* outH1Third, f64* outH2, const CalibRecord512* record,
                   u32 mode, u8 bandFilter) {
  const StereoCameras cameras(*record);
  DeformResult result;
  // Starts as the record's own angles, which are then published unchanged if no correction is
  // made.
  Vec3 angles1 = cameras.angles1;
  const u32 code =
      Dw_EstimateTwin(&result, spread, {image1, image2, w, h}, cameras,
                      {outH1, outH1Second, outH1Third, outH2}, &angles1, mode, bandFilter);
  // Comes after the estimate because the correction is handed the same pointer for camera 2; the
  // caller ends up with the identity in any case.
  Store(outH2, kIdentity3);
  PublishEstimate(result, cameras.angles1, angles1);
  return code;
}

u32 Dw_DisparityShift(const CalibRecord512* record, f64* rect1, const f64* rect2, u16 zoneX,
                      u16 zoneY, u16 zoneW, u16 zoneH, u16 w, u16 h, u32 n, const PointMatch* pairs,
                      f64 distance) {
  const ZoneSurvey survey({pairs, n}, rect1, rect2, {zoneX, zoneY, zoneW, zoneH}, w, h,
                          kSurveyLimits);
  // Without a zone `rect1` stays as it was.
  if (!survey.FoundZone()) return 0;
  const Mat34 projection1 = Widened(record->camera1.projection);
  const Mat34 projection2 = Widened(record->camera2.projection);
  f64 baseline = 0;
  Geo_Baseline(&baseline, projection1.data(), projection2.data());
  const f64 focalLength = DecomposeOrZero(projection2).k[0];
  // The wanted disparity is focal length times baseline over distance, with the baseline taken
  // from centimetres to millimetres: 1000 pixels, 1.2 cm and 600 mm give 20 pixels.
  ShiftSideways(rect1,
                survey.ShiftFor(kMillimetresPerCentimetre * focalLength * baseline / distance));
  return 1;
}

}  // namespace rq
