// Rescaling, converting, refocusing and cropping records, and carrying points through them.
#include <gmock/gmock.h>

#include <cmath>

#include "geometry/camera.h"
#include "geometry/vector.h"
#include "rectification/variants/focus_forms.h"
#include "rectification/variants/pair_adaptation.h"
#include "rectification/variants/point_transfer.h"
#include "tests/rectification/rig.h"

namespace rq::test {
namespace {

using testing::DoubleNear;
using testing::ElementsAre;
using testing::FloatNear;
using testing::Pointwise;

const SyntheticModule kModule;
// Sensor windows are given as x, y, width and height in sensor pixels.
constexpr u16 kWholeSensor[] = {0, 0, 4000, 3000};
constexpr SpacePoint kPoints[] = {{0, 0, 30}, {-9, 5, 25}, {40, -22, 110}};
constexpr f64 kTolerance = 0.05;  // pixels

void ExpectNear(ImagePoint actual, ImagePoint expected) {
  EXPECT_NEAR(actual.x, expected.x, kTolerance);
  EXPECT_NEAR(actual.y, expected.y, kTolerance);
}

ImagePoint Projected(const CalibCamera512& camera, const SpacePoint& point) {
  // The record's projection counts depth from kWorldOriginDepth, while the test points count it
  // from the module, so z is shifted before the 3 x 4 matrix is applied.
  const f64 world[] = {point.x, point.y, point.z - kWorldOriginDepth, 1};
  Vec3 pixel;
  Mat_Mul(pixel.data(), Widened(camera.projection).data(), world, 3, 4, 4, 1);
  return {pixel[0] / pixel[2], pixel[1] / pixel[2]};
}

// The point goes through f32 and is transferred in place, at the image size stored in that
// camera's own block. With toRaw it goes from rectified to raw, without it the other way.
ImagePoint Transferred(const CalibRecord512& record, u32 camera, ImagePoint point, bool toRaw) {
  const CalibCamera512& block = CameraOf(record, camera);
  f32 xy[] = {f32(point.x), f32(point.y)};
  EXPECT_EQ(
      Rect_PointsTransfer(xy, xy, 1, &record, block.imageWidth, block.imageHeight, camera, toRaw),
      0u);
  return {xy[0], xy[1]};
}

/// Camera 2's projection, and both cameras' ways between raw and rectified, are those of `shot`.
void ExpectDescribes(const CalibRecord512& record, const Shot& shot, const CameraView& second,
                     f64 shift = 0) {
  // Camera 2 of a record is the module's main camera and camera 1 is the second one, so the main
  // view is checked against kCamera2.
  const CameraView main = MainView(kModule, shot);
  for (const SpacePoint& point : kPoints) {
    const ImagePoint inMain = main.ProjectToGrid(point);
    // Rectification puts both images of a point on the same row, so only x differs, by the
    // disparity plus any shift built into the record.
    const ImagePoint inSecond = {inMain.x + TrueDisparity(kModule, shot, point.z) + shift,
                                 inMain.y};
    ExpectNear(Projected(record.camera2, point), inMain);
    ExpectNear(Transferred(record, kCamera2, main.Project(point), false), inMain);
    ExpectNear(Transferred(record, kCamera1, second.Project(point), false), inSecond);
    ExpectNear(Transferred(record, kCamera1, inSecond, true), second.Project(point));
  }
}

// Covers the usual case, in which the second camera's view follows from the same shot; the longer
// overload serves records whose second image has its own size or window.
void ExpectDescribes(const CalibRecord512& record, const Shot& shot, f64 shift = 0) {
  ExpectDescribes(record, shot, SecondView(kModule, shot), shift);
}

TEST(Rescale, FollowsPixelCentresAndKeepsAMissingPrincipalPoint) {
  CalibRecord512 record = Record512Of(kModule);
  record.camera1.principalX16 = 1600;
  // Zero stands for a missing principal point and has to stay zero. Scaled like a real coordinate
  // it would become (0 + 0.5) / 2 - 0.5 = -0.25 pixels, or -4 in sixteenths.
  record.camera1.principalY16 = 0;
  const CalibRecord512 before = record;
  // A camera number that is neither kCamera1 nor kCamera2 is accepted and changes nothing.
  EXPECT_EQ(Rect_RecordRescale512(&record, 1000, 750, 3), kAdjOk);
  EXPECT_EQ(record, before);
  Rect_RecordRescale512(&record, 1000, 750, kCamera1);
  // Principal points are in sixteenths of a pixel: 1600 is 100, and halving about pixel centres
  // gives 100.5 / 2 - 0.5 = 49.75, which is 796.
  EXPECT_EQ(record.camera1.principalX16, 796);
  EXPECT_EQ(record.camera1.principalY16, 0);
  EXPECT_NEAR(Mat_Norm(Widened(record.camera1.projection).data(), 12), 1, 1e-6);
  EXPECT_EQ(record.camera2, before.camera2);
}

TEST(Rescale, RoundsItsFactorsToSinglePrecision) {
  // An exact 0.64 would take 99.5 to 63.5; the nearest f32 lies just below it.
  CalibRecord512 record = Record512Of(kModule);
  record.camera2.principalX16 = record.camera2.principalY16 = 1592;
  Rect_RecordRescale512(&record, 1280, 960, kCamera2);
  // 63.5 pixels would be 1016; the slightly smaller f32 factor falls just short of it, and
  // dropping the fraction leaves 1015.
  EXPECT_EQ(record.camera2.principalX16, 1015);
  EXPECT_EQ(record.camera2.principalY16, 1015);
}

TEST(Rescale, PairGivesEachCameraItsOwnSize) {
  const Shot main = {.size = {1280, 960}, .lensCode = kVcmCodeNone};
  CalibRecord512 record = Record512Of(kModule);
  // Camera 1's size comes first and camera 2's second. The rectified grid follows camera 2, so the
  // shot carries 1280 x 960 and only the second view gets 1600 x 1200.
  Rect_RecordRescale512Pair(&record, 1600, 1200, 1280, 960);
  ExpectDescribes(record, main, SecondView(kModule, {.size = {1600, 1200}}));
}

TEST(Conversion, CarriesTablesAndPrincipalPoints) {
  CalibRecord464 small = WorkingRecord464(kModule, {1920, 1440});
  small.camera1.distortionHeights = {0, 100, 200};
  small.camera1.distortionPercent = {0, 1, 2, 5};
  small.camera1.principalX16 = 15368;
  small.camera1.principalY16 = -3;
  small.camera2.principalX16 = 1001;
  CalibRecord512 record{};
  ASSERT_EQ(Rect_Record464To512(&record, &small, 1920, 1440, 3840, 2880), kConvOk);
  // The fourth percentage has no height of its own, yet it still counts as a pair.
  EXPECT_EQ(record.camera1.distortionCount, 4);
  EXPECT_EQ(record.camera1.principalX16, 15368);
  EXPECT_EQ(record.camera1.principalY16, 0);
  // Camera 2 is scaled by one half without a pixel-centre correction: 1001 / 2 = 500.5, rounded up
  // to 501. A negative principal point, as in camera 1, becomes 0.
  EXPECT_EQ(record.camera2.principalX16, 501);

  CalibRecord464 back;
  ASSERT_EQ(Rect_Record512To464(&back, &record), kConvOk);
  small.camera1.distortionPercent[3] = 0;  // its height is 0
  // The way back keeps whole pixels only: 15368 is 960.5 pixels and returns as 960 * 16 = 15360.
  // Camera 2's 501 doubles to 1002, or 62.6 pixels, and returns as 62 * 16.
  small.camera1.principalX16 = 15360;
  small.camera1.principalY16 = 0;
  EXPECT_EQ(back.camera1, small.camera1);
  EXPECT_EQ(back.camera2.principalX16, 62 * 16);

  Rect_Record464To512(&record, &small, 1920, 1440, 0, 0);
  // With zeros as the last size, camera 1's value is scaled by 4 / 3, from 15360 to 20480, instead
  // of being kept.
  EXPECT_EQ(record.camera1.principalX16, 15360 * 1440 / 1080);
  EXPECT_EQ(Rect_Record464To512(nullptr, &small, 1, 1, 1, 1), kConvErrNullOut);
  EXPECT_EQ(Rect_Record512To464(nullptr, &record), kConvErrNullOut);
}

TEST(Conversion, ChoosesTheReferenceByCamera1sShape) {
  // The second and third cases bracket the switch between the two landscape references: 1000 / 740
  // is about 1.351 and 1000 / 739 about 1.353. A square image counts as portrait.
  const std::pair<ImageSize, ImageSize> cases[] = {{{4000, 3000}, {1920, 1440}},
                                                   {{1000, 740}, {1920, 1440}},
                                                   {{1000, 739}, {1920, 1080}},
                                                   {{1080, 1920}, {1080, 1920}},
                                                   {{3000, 3000}, {1440, 1920}}};
  for (const auto& [image, reference] : cases) {
    CalibRecord464 small = Record464Of(kModule);
    // Only camera 1 is resized, although the reference is read from camera 2 below; this shows
    // that camera 1's shape decides for both.
    Rect_RecordRescale464(&small, image.width, image.height, kCamera1);
    CalibRecord512 record{};
    ASSERT_EQ(ToWorkingForm(&record, small), kConvOk);
    EXPECT_EQ((ImageSize{record.camera2.refWidth, record.camera2.refHeight}), reference);
  }
}

TEST(Focus, EveryFormReachesTheRefocusedModule) {
  const Shot shot;
  const CalibRecord512 calibrated = WorkingRecord(kModule, shot, 2);
  CalibRecord512 both = calibrated, twin = calibrated, bare = calibrated, mainOnly = calibrated;
  // Only the low 16 bits of a lens code count, so adding 0x10000 to the "none" code still means no
  // refocusing. The records must then match bit for bit, before the later calls start from them.
  Rect_FocusCompensate(&both, 0x10000 + kVcmCodeNone, kVcmCodeNone);
  Rect_FocusCompensateMain(&both, kVcmCodeNone);
  EXPECT_EQ(both, calibrated);

  Rect_FocusCompensate(&both, kVcmCodeNone, shot.lensCode);
  Rect_FocusCompensateTwin(&twin, kVcmCodeNone, shot.lensCode);
  Rect_FocusCompensateBare(&bare, kVcmCodeNone, shot.lensCode);
  Rect_FocusCompensateMain(&mainOnly, shot.lensCode);
  for (const auto& record : {both, twin, bare, mainOnly}) ExpectDescribes(record, shot);

  CalibRecord464 small = WorkingRecord464(kModule, shot.size, 2);
  ASSERT_EQ(Rect_FocusCompensateMain464(&small, shot.lensCode), kAdjOk);
  EXPECT_THAT(small.camera1.rectHomography,
              Pointwise(FloatNear(1e-3f), mainOnly.camera1.rectHomography));
  // A camera 2 without a distortion table is refused, and the comparison below shows that nothing
  // was changed before the refusal.
  small.camera2.distortionHeights = small.camera2.distortionPercent = {};
  const CalibRecord464 tableless = small;
  EXPECT_EQ(Rect_FocusCompensate464(&small, 1, 1), kConvErrNoTable);
  EXPECT_EQ(small, tableless);
}

TEST(Focus, KeepsAShiftedZeroOfDisparity) {
  const Shot shot;
  CalibRecord512 record = WorkingRecord(kModule, shot);
  // The shift has to come before the compensation, because the test asks whether refocusing
  // preserves an offset already in the record. It is read back as 10 first, to confirm the
  // starting state.
  Rect_RectifiedShift(&record, 10);
  f64 offset;
  Rect_InfinityOffset(&record, &offset);
  EXPECT_NEAR(offset, 10, 1e-3);
  Rect_FocusCompensate(&record, kVcmCodeNone, shot.lensCode);
  ExpectDescribes(record, shot, 10);
}

TEST(Crop, MovesOneOrBothCamerasIntoOffCentreWindows) {
  // Both windows miss the sensor's centre (2000, 1500): their centres are (2000, 1400) and (1900,
  // 1410). They also scale differently, by 3200 / 1280 = 2.5 and 3600 / 1200 = 3, so mixing up the
  // cameras would show.
  constexpr u16 kMainWindow[] = {400, 500, 3200, 1800}, kSecondWindow[] = {100, 60, 3600, 2700};
  const Shot shot = {
      .size = {1280, 720}, .lensCode = kVcmCodeNone, .crop = SensorWindow{400, 500, 3200, 1800}};
  ExpectDescribes(WorkingRecord(kModule, shot), shot);

  CalibRecord512 record = Record512Of(kModule);
  ASSERT_EQ(Rect_RecordCropPair512(&record, 1200, 900, kSecondWindow, 1280, 720, kMainWindow),
            kAdjOk);
  const CameraView whole = SecondView(kModule, shot);
  // Cropping changes the second camera's window and image size but not its pose, so the expected
  // view borrows position and turn from the uncropped one.
  ExpectDescribes(record, shot,
                  CameraView(kModule, kModule.second, kModule.secondObjectDistance,
                             {100, 60, 3600, 2700}, {1200, 900}, whole.position(), whole.turn()));
}

TEST(Crop, LeavesTheRecordAloneForTheWholeSensorAndOnFailure) {
  constexpr u16 kWindow[] = {0, 375, 4000, 2250};
  CalibRecord512 record = Record512Of(kModule);
  // With this count the real crops fail. The whole-sensor calls still succeed, because they return
  // without touching the record whatever image size is passed.
  record.camera2.distortionCount = 40;
  const CalibRecord512 before = record;
  EXPECT_EQ(Rect_RecordCrop512(&record, 640, 480, kWholeSensor), kAdjOk);
  EXPECT_EQ(Rect_RecordCropPair512(&record, 64, 48, kWholeSensor, 64, 48, kWholeSensor), kAdjOk);
  EXPECT_EQ(Rect_RecordCrop512(&record, 640, 360, kWindow), kAdjErrCropFit);
  EXPECT_EQ(Rect_RecordCropPair512(&record, 64, 36, kWindow, 64, 36, kWindow), kAdjErrCropFit);
  // One comparison covers all four calls, including the pair call, which must not leave one camera
  // cropped when it fails.
  EXPECT_EQ(record, before);
}

/// What a user of frozen constants computes for the lens.
ImagePoint ThroughLens(const LensPointParams& p, ImagePoint point) {
  // The radius is measured on the sensor in mm, with its own scale and offset; the frame scale and
  // offset serve only the final position.
  const f64 r = p.pitchMm * std::hypot(point.x * p.sensorScaleX - p.sensorOffsetX,
                                       point.y * p.sensorScaleY - p.sensorOffsetY);
  // The checked at() throws if the radius lies beyond the last height, so a point outside the
  // table fails the test instead of reading past the array.
  int j = 0;
  while (r >= p.heights.at(j + 1)) ++j;
  const f64 share = (r - p.heights[j]) / (p.heights[j + 1] - p.heights[j]);
  const f64 factor = 1 + std::lerp(p.percents[j], p.percents[j + 1], share) / 100;
  return {p.addX + factor * (point.x * p.frameScaleX - p.frameOffsetX),
          p.addY + factor * (point.y * p.frameScaleY - p.frameOffsetY)};
}

TEST(PointParams, FreezeTheAdaptedRecordsTransfers) {
  constexpr f64 kShift = 4;
  constexpr u16 kWindow[] = {0, 375, 4000, 2250};
  const CalibRecord512 record = Record512Of(kModule);
  for (const Shot& shot :
       {Shot(), Shot{.size = {1280, 720}, .crop = SensorWindow{0, 375, 4000, 2250}}}) {
    LensPointParams mainForward, secondForward, mainInverse;
    // The main camera's size, lens code and window come before the second camera's here, the
    // reverse of Rect_RecordCropPair512. The record is passed as calibrated, since the call does
    // the rescaling, cropping and refocusing itself.
    ASSERT_EQ(
        Rect_PointParamsPrepare(&mainForward, &secondForward, &mainInverse, &record, 1280,
                                shot.size.height, 1280, 960, kShift, shot.lensCode, kVcmCodeNone,
                                shot.crop ? kWindow : kWholeSensor, kWholeSensor),
        kAdjOk);
    const CameraView main = MainView(kModule, shot);
    for (const SpacePoint& point : kPoints) {
      const ImagePoint rectified = main.ProjectToGrid(point);
      ExpectNear(ThroughLens(mainForward, rectified), main.Project(point));
      ExpectNear(ThroughLens(mainInverse, main.Project(point)), rectified);
      const f64 disparity = TrueDisparity(kModule, shot, point.z) + kShift;
      // Unlike the main camera, the second needs a homography before its lens step. The shifted
      // disparity is added to x first, and the result is divided by its third coordinate.
      const Vec3 grid = Product(secondForward.matrix, {rectified.x + disparity, rectified.y, 1});
      ExpectNear(ThroughLens(secondForward, {grid[0] / grid[2], grid[1] / grid[2]}),
                 SecondView(kModule, shot).Project(point));
    }
  }
}

TEST(PointHomography, EveryFormMapsBothWays) {
  CalibRecord464 small = Record464Of(kModule);
  // For (8, 4) the matrix gives (26, 6, 2), which is (13, 3) after division; (24, 2) gives (58, 0,
  // 4), which is (14.5, 0).
  small.camera1.rectHomography = {2, 0, 10, 0, 3, -6, 0.125, 0, 1};
  // An all-zero matrix has no inverse, so the undistorted-to-rectified direction must report
  // kRectErrHomography for camera 2.
  small.camera2.rectHomography = {};
  CalibRecord512 record{};
  ToWorkingForm(&record, small);
  const std::vector<f32> rectified = {8, 4, 24, 2}, undistorted = {13, 3, 14.5, 0};
  for (const auto map : {Rect_PointsHomography, Rect_PointsHomographyPar}) {
    std::vector<f32> points = rectified;
    EXPECT_EQ(map(points.data(), points.data(), 2, &record, kCamera1, true), 0u);
    EXPECT_EQ(points, undistorted);
    EXPECT_EQ(map(points.data(), points.data(), 2, &record, kCamera1, false), 0u);
    EXPECT_THAT(points, Pointwise(FloatNear(1e-5f), rectified));
    EXPECT_EQ(map(points.data(), points.data(), 2, &record, kCamera2, false), kRectErrHomography);
    // The record is checked before the point count, so a null record is an error even with no
    // points to map.
    EXPECT_EQ(map(points.data(), points.data(), 0, nullptr, kCamera1, true), kRectErrNoRecord);
  }
  f64 x[] = {13, 14.5}, y[] = {3, 0};
  EXPECT_EQ(Rect_PointMap464(x, y, x, y, 2, &small, kCamera1, false), 0u);
  EXPECT_THAT(x, Pointwise(DoubleNear(1e-9), {8., 24.}));
  EXPECT_THAT(y, Pointwise(DoubleNear(1e-9), {4., 2.}));
}

TEST(RegionTransfer, BoundsTheCornersAndKeepsTheShape) {
  // Two sensor pixels to an image pixel; camera 1 sees the scene half as wide again.
  CalibRecord512 record = Record512Of(IdealModule());
  record.camera1.rectHomography = {1.5, 0, 0.25, 0, 1, 0.125, 0, 0, 1};
  const f64 region[] = {100, 200, 400, 200};
  f64 out[4];
  ASSERT_EQ(Rect_RoiMainToSecond(out, region, &record), 0u);
  // The corners span 150 to 751 across and 200 to 401 down, rounded outwards. The height grows
  // from 201 to 301, half of 601 rounded up, to keep the region's 2:1 shape; the top left corner
  // stays put.
  EXPECT_THAT(out, ElementsAre(150, 200, 601, 301));
  record.camera1.rectHomography[0] = 0.5;
  ASSERT_EQ(Rect_RoiMainToSecondAt(out, region, &record, 10), 0u);
  // Here the width is the short side: the corners need 201 x 201, so the width doubles to 402. The
  // disparity of 10 has moved the left edge to 60.
  EXPECT_THAT(out, ElementsAre(60, 200, 402, 201));
  record.camera1.distortionCount = 0;
  EXPECT_EQ(Rect_RoiMainToSecond(out, region, &record), kLensErrNoTable);
}

}  // namespace
}  // namespace rq::test
