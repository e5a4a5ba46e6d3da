/*
 * Checks the distance measured between two image points, each given as x, y and disparity, using
 * calibration passed as raw bytes. One test projects known space points through a synthetic module
 * and expects their true separation back; the others edit a record, serialise it with BytesOf and
 * look at the turned points or the error code. All calls go through Measure, which fixes the
 * trailing arguments.
 */
#include "rectification/measurement.h"

#include <gmock/gmock.h>

#include "tests/support/calibration_forms.h"

namespace rq::test {
namespace {

using testing::ElementsAre;

using Points = std::array<f64, 6>;

// The points are taken by non-const reference because the call writes the turned coordinates back,
// so each measurement needs a fresh set.
u32 Measure(f64* distance, ImageSize size, Points& points, const std::vector<u8>& calibration) {
  return Meas_PointDistance(distance, size.width, size.height, points.data(), calibration.data(),
                            calibration.size(), nullptr, 0, 3, 0);
}

template <typename Record>
std::vector<u8> BytesOf(const Record& record) {
  std::vector<u8> bytes(sizeof record);
  StoreRecord(bytes.data(), record);
  return bytes;
}

TEST(Measurement, FindsTheLengthBetweenTwoDepths) {
  const SyntheticModule module;
  const Shot shot = {.lensCode = kVcmCodeNone};
  const SpacePoint a = {-6, 4, 22}, b = {25, -14, 80};
  const ImagePoint pixelA = MainView(module, shot).ProjectToGrid(a);
  const ImagePoint pixelB = MainView(module, shot).ProjectToGrid(b);
  for (const auto form : {CalibrationForm::kBlob512, CalibrationForm::kBlob464}) {
    Points points = {pixelA.x, pixelA.y, TrueDisparity(module, shot, a.z),
                     pixelB.x, pixelB.y, TrueDisparity(module, shot, b.z)};
    f64 distance = 0;
    ASSERT_EQ(Measure(&distance, shot.size, points, CalibrationBytes(module, form)), 0u);
    EXPECT_NEAR(distance / Length(a - b), 1, 1e-5);
  }
}

TEST(Measurement, TurnsThePointsIntoTheRecordsOrientation) {
  // Turns use the last pixel index, not the size: in 1000 x 750, (10, 20) goes to (999 - 10, 749 -
  // 20) = (989, 729) by a half turn and to (749 - 20, 10) clockwise. Code 5 leaves the points as
  // upright does, and disparities stay unchanged.
  const std::pair<OrientationCode, ImagePoint> cases[] = {{kOrientationHalfTurn, {989, 729}},
                                                          {kOrientationUpright, {10, 20}},
                                                          {kOrientationClockwise, {729, 10}},
                                                          {kOrientationCounterClockwise, {20, 989}},
                                                          {OrientationCode{5}, {10, 20}}};
  for (const auto& [orientation, turned] : cases) {
    CalibRecord512 record = Record512Of(SyntheticModule());
    record.camera2Orientation = record.mainOrientation = orientation;
    Points points = {10, 20, 5, 10, 20, 6};
    f64 distance;
    ASSERT_EQ(Measure(&distance, {1000, 750}, points, BytesOf(record)), 0u);
    EXPECT_THAT(points, ElementsAre(turned.x, turned.y, 5, turned.x, turned.y, 6));
  }
}

TEST(Measurement, RefusesAnotherShapeAndARecordWithoutCameras) {
  CalibRecord464 record = Record464Of(SyntheticModule());
  Points points = {10, 20, 5, 30, 40, 6};
  f64 distance = -1;
  EXPECT_EQ(Measure(&distance, {999, 750}, points, BytesOf(record)), kMeasErrRatio);
  EXPECT_EQ(Measure(&distance, {1000, 750}, points, {1, 2, 3}), kMeasErrCalib);
  record.camera2.projection = {};
  EXPECT_EQ(Measure(&distance, {1000, 750}, points, BytesOf(record)), kMeasErrCalib);
  // The starting value survives all three refusals, so a failed call writes no distance.
  EXPECT_EQ(distance, -1);
}

}  // namespace
}  // namespace rq::test
