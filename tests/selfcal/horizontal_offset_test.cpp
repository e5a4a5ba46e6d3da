#include "selfcal/horizontal_offset.h"

#include <gmock/gmock.h>

#include "selfcal/record_geometry.h"
#include "selfcal/variants/twin.h"
#include "tests/support/calibration_forms.h"

namespace rq {
namespace {

using Pairs = std::vector<PointMatch>;

/// Adds pairs of one disparity whose second point is (x2, 100).
void Add(Pairs& pairs, int count, f64 disparity, f64 x2 = 50, f64 rowError = 0) {
  pairs.insert(pairs.end(), count, {x2 + disparity, 100 + rowError, x2, 100});
}

TEST(HorizontalOffset, AlignsWithAReference) {
  Mat3 m = {2, 0, 8, 0, 2, 4, 0.5, 0, 2};
  const Mat3 reference = {1, 0, 30, 0, 1, 0, 0, 0, 3};
  Dw_AlignXTranslation(m.data(), reference.data());
  EXPECT_EQ(m, (Mat3{2.5, 0, 10, 0, 1, 2, 0.25, 0, 1}));
}

TEST(HorizontalOffset, LiftsTheFarthestPairsToASmallDisparity) {
  const struct {
    u16 width;
    int nearPairs;
    std::vector<f64> disparities;
    f64 shift;
  } cases[] = {
      {1280, 0, {}, 0},
      {1280, 9, {0, 1.6}, 1},
      {1280, 9, {0.4}, 3},
      {1280, 9, {3.5}, 0},
      {1280, 4, {-1.5}, 4.5},
      {1280, 4, {-2}, 0},
      {1280, 26, {-6, -30, -7.25}, 10.25},  // the lone -30 is passed over
      {1280, 27, {-6, -30, -7.25}, 0},      // too few of them
      {1280, 4, {-6, -8}, 0},
      {1280, 4, {-101, -100.5}, 0},
      {640, 77, {-6, -6.5}, 8},
      {640, 78, {-6, -6.5}, 0},
      {640, 4, {-6, -7.25}, 0},
      {640, 4, {1}, 0.5},
  };
  for (const auto& c : cases) {
    Pairs pairs;
    Add(pairs, c.nearPairs / 2, 20);
    Add(pairs, c.nearPairs - c.nearPairs / 2, -40, 50, c.width / 256.0 + 0.1);  // off their rows
    for (const f64 disparity : c.disparities) Add(pairs, 1, disparity);
    PairGeometry geometry = {.rect1 = kIdentity3, .rect2 = kIdentity3};
    Dw_HorizontalShift_Estimate(pairs.size(), pairs.data(), &geometry, c.width);
    EXPECT_NEAR(geometry.rect1[2], c.shift, 1e-12) << "case " << &c - cases;
  }
}

TEST(HorizontalOffset, PlacesTheZoneUnlessThatLosesTheBackground) {
  Pairs pairs;
  Add(pairs, 5, 2);  // too few to be a background
  Add(pairs, 6, 10.5);
  Add(pairs, 1, 40, 639);
  Add(pairs, 1, 50, 639.5);     // outside the image
  Add(pairs, 1, 60, 600, 2.5);  // off its row
  Add(pairs, 1, 128, 600);      // out of reach
  const auto survey = [&](const FocusZone& zone) {
    return ZoneSurvey(pairs, kIdentity3.data(), kIdentity3.data(), zone, 640, 480,
                      SurveyLimitsFor(640));
  };
  EXPECT_EQ(survey({500, 90, 900, 10}).ShiftFor(45), 5);
  EXPECT_EQ(survey({500, 90, 900, 10}).ShiftFor(30), -10);
  EXPECT_EQ(survey({500, 90, 900, 10}).ShiftFor(29.5), 0);
  EXPECT_FALSE(survey({500, 90, 900, 9}).FoundZone());
}

TEST(HorizontalOffset, RecordsPredictTheDisparityOfADistance) {
  const test::SyntheticModule module;
  const test::Shot shot = {.size = module.CalibrationSize(), .lensCode = kVcmCodeNone};
  const CalibRecord512 record = test::Record512Of(module);
  const f64 disparity = test::TrueDisparity(module, shot, 40);

  f64 slope = 0;
  f64 intercept = 0;
  Dw_Record_Geometry(&record, &slope, &intercept);
  EXPECT_NEAR((1e6 / 40 - intercept) / slope, disparity, 0.01);

  Pairs pairs;
  Add(pairs, 1, 7);
  Mat3 rect1 = kIdentity3;
  const auto shift = [&](u16 zoneX) {
    return Dw_DisparityShift(&record, rect1.data(), kIdentity3.data(), zoneX, 0, 200, 200, 2000,
                             1500, 1, pairs.data(), 400);
  };
  EXPECT_EQ(shift(51), 0U);
  EXPECT_EQ(rect1, kIdentity3);
  EXPECT_EQ(shift(50), 1U);
  EXPECT_NEAR(rect1[2], disparity - 7, 0.01);
}

}  // namespace
}  // namespace rq
