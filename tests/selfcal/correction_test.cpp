#include <gmock/gmock.h>

#include "geometry/svd.h"
#include "selfcal/online_correction.h"
#include "selfcal/variants/twin.h"
#include "selfcal/variants/twin_state.h"
#include "tests/selfcal/rectified_shot.h"
#include "tests/selfcal/test_image.h"
#include "tests/support/threads.h"

namespace rq {
namespace {

using test::RectifiedShot;
using testing::DoubleNear;
using testing::Each;

constexpr test::ImageSize kSize = {640, 480};
constexpr test::TurnAngles kDrift = {0.25, 0, 0.35};
constexpr Mat3 kUnwritten = {7, 7, 7, 7, 7, 7, 7, 7, 7};
constexpr f64 kCardDepth = 25;
constexpr f64 kWallDepth = 60;

struct Outcome {
  u32 result = 0;
  Mat3 h1 = kUnwritten;
  Mat3 h2 = kUnwritten;
  Vec3 turn{};

  bool operator==(const Outcome&) const = default;
};

Outcome Process(const ImagePair& images, const CalibRecord512& record, u32 always = 0) {
  Outcome out;
  out.result = Dw_Process(images.image1, images.image2, images.w, images.h, out.h1.data(),
                          out.h2.data(), &record, always);
  rqDW_AngleDiff_Fetch(&out.turn[0], &out.turn[1], &out.turn[2]);
  return out;
}

Outcome Process(const RectifiedShot& s, u32 always = 0) {
  return Process({s.image1.data(), s.image2.data(), s.w, s.h}, s.record, always);
}

constexpr Outcome kKept = {.h2 = kIdentity3};

/// Where the point that the main camera sees at `raw` lies in both images, with `h1` installed.
PointMatch TruePair(const RectifiedShot& s, const Mat3& h1, test::ImagePoint raw, f64 depth) {
  const test::CameraView main = MainView(s.module, s.shot);
  const test::SpacePoint point = main.PointAt(raw, depth);
  const test::ImagePoint p1 = SecondView(s.module, s.shot).ProjectToGrid(point);
  const test::ImagePoint p2 = main.ProjectToGrid(point);
  return Transformed(InverseOrZero(h1).data(), kIdentity3.data(), {p1.x, p1.y, p2.x, p2.y});
}

f64 MeanRowError(const RectifiedShot& s, const Mat3& h1) {
  f64 sum = 0;
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 10; ++x) {
      sum += std::abs(TruePair(s, h1, {(x + 0.5) * s.w / 10, (y + 0.5) * s.h / 10}, 50).RowError());
    }
  }
  return sum / 100;
}

f64 CentreDisparity(const RectifiedShot& s, const Mat3& h1, f64 depth) {
  return TruePair(s, h1, {s.w / 2.0, s.h / 2.0}, depth).Disparity();
}

class Correction : public testing::Test {
 protected:
  void TearDown() override {
    MonitorState() = {};
    Dw_TwinState_Reset();
  }
};

TEST_F(Correction, LeavesAnAlignedPairAloneUnlessToldOtherwise) {
  const RectifiedShot aligned(test::StandardScene(), {.size = kSize});
  EXPECT_EQ(Process(aligned), kKept);
  EXPECT_THAT(MonitorState().result.levelsA, Each(0));

  const Outcome forced = Process(aligned, 1);
  EXPECT_EQ(forced.result, 1U);
  EXPECT_EQ(MonitorState().result.status, 0);
  EXPECT_LT(MeanRowError(aligned, forced.h1), 0.5);
}

TEST_F(Correction, FlagsAndCorrectsADrift) {
  const RectifiedShot drifted(test::StandardScene(), {.size = kSize, .drift = kDrift});
  ASSERT_GT(MeanRowError(drifted, Widened(drifted.record.camera1.rectHomography)), 2);
  const Outcome outcome = Process(drifted);
  ASSERT_EQ(outcome.result, 1U);
  EXPECT_THAT(MonitorState().result,
              testing::FieldsAre(1, testing::ElementsAre(1, 0, -1, 0), Each(0)));
  EXPECT_LT(MeanRowError(drifted, outcome.h1), 0.5);
  EXPECT_NEAR(outcome.turn[2], -kDrift.z, 0.05);  // the angles lead from camera 1 to camera 2
  EXPECT_EQ(outcome.h2, kIdentity3);
  EXPECT_TRUE(test::SameOnAnyTeam([&] { return Process(drifted); }));
}

TEST_F(Correction, PlacesDisparitiesByTheFocusOrElseByTheBackground) {
  // A turn about y keeps the rows aligned, and makes the wall's disparities negative.
  constexpr VcmCode kFocusedOnCard = 199;
  const RectifiedShot turned(test::CardScene(),
                             {.size = {320, 240}, .lensCode = kFocusedOnCard, .drift = {0, -2, 0}});
  const auto correct = [&](u8 zoneValid, f64 lensPosition) {
    rqDW_SetFocusZoneAndVCM(140, 100, 40, 40, zoneValid, lensPosition);
    Dw_LensPosition_Set(1, 0);
    const Outcome outcome = Process(turned);
    EXPECT_EQ(outcome.result, 1U);
    return outcome.h1;
  };
  const Mat3 byFocus = correct(1, kFocusedOnCard);
  EXPECT_NEAR(CentreDisparity(turned, byFocus, kCardDepth),
              TrueDisparity(turned.module, turned.shot, kCardDepth), 1);

  const Mat3 byBackground = correct(0, kFocusedOnCard);
  EXPECT_NEAR(CentreDisparity(turned, byBackground, kWallDepth), 2, 2);
  for (const f64 notNear : {130.0, 90.0, 32767.0, f64{NAN}, f64{INFINITY}}) {
    EXPECT_EQ(correct(1, notNear), byBackground) << notNear;
  }
}

TEST_F(Correction, SurvivesImagesWithoutAScene) {
  const CalibRecord512 record = test::Record512Of({});
  for (const test::ImageSize size :
       {test::ImageSize{0, 0}, {1, 1}, {8, 3000}, {1400, 1}, {200, 150}}) {
    const test::GreyImage flat(size.width, size.height, 90);
    const ImagePair images = {flat.data(), flat.data(), SaturateCast<u16>(size.width),
                              SaturateCast<u16>(size.height)};
    EXPECT_EQ(Process(images, record, 1), kKept);
  }
  const test::GreyImage noise1 = test::Noise(200, 150, 0, 255, 1);
  const test::GreyImage noise2 = test::Noise(200, 150, 0, 255, 2);
  EXPECT_TRUE(test::SameOnAnyTeam([&] {
    return Process({noise1.data(), noise2.data(), 200, 150}, record, 1);
  }));
}

TEST_F(Correction, ProposesOnlyUsableMatricesForADamagedRecord) {
  const test::GreyImage image1 = test::Texture(64, 48);
  const test::GreyImage image2 = test::Texture(64, 48, 3, 1);
  rqDW_SetFocusZoneAndVCM(0, 0, 64, 48, 1, 300);
  for (const f32 damage : {0.0F, NAN, INFINITY, 3e38F, 1e-38F}) {
    for (int field = 0; field < 6; ++field) {
      CalibRecord512 record = test::Record512Of({});
      CalibCamera512& camera = field % 2 == 0 ? record.camera1 : record.camera2;
      if (field / 2 == 0) camera.projection[5] = camera.projection[0] = damage;
      if (field / 2 == 1) camera.rectHomography[8] = damage;
      if (field / 2 == 2) camera.focalLength = damage;
      const Outcome outcome = Process({image1.data(), image2.data(), 64, 48}, record, 1);
      if (outcome.result == 0) {
        EXPECT_EQ(outcome, kKept) << damage << " in field " << field;
      } else {
        EXPECT_THAT(Narrowed(outcome.h1), Each(testing::FloatNear(0, 3.4e38F)));
        EXPECT_NE(InverseOrZero(outcome.h1), Mat3{});
      }
    }
  }
}

class Twin : public Correction {
 protected:
  u32 Run(const RectifiedShot& s, u32 mode, const Vec3& distances = {900, -1, -1}, u8 band = 0) {
    Dw_TwinZone_Set(0, 0, 0, 0, distances.data(), 0);
    h1_.fill(kUnwritten);
    Mat3 h2;
    return Dw_ProcessTwin(&spread_, s.image1.data(), s.image2.data(), s.w, s.h, h1_[0].data(),
                          h1_[1].data(), h1_[2].data(), h2.data(), &s.record, mode, band);
  }

  template <size_t N>
  static std::array<f64, N> Scores(void (*get)(f64*)) {
    std::array<f64, N> scores{};
    get(scores.data());
    return scores;
  }

  const RectifiedShot drifted_{test::CardScene(), {.size = {272, 204}, .drift = {0.5, 0, 0.7}}};
  f64 spread_ = -1;
  std::array<Mat3, 3> h1_{};
};

TEST_F(Twin, GradesAndCorrectsByItsMode) {
  EXPECT_EQ(Run(drifted_, kTwinAlwaysCorrect, {}, 1), kDwErrFewPairs);  // no row lies in the band
  EXPECT_EQ(spread_, -1);

  EXPECT_EQ(Run(drifted_, kTwinGradeOnly), kDwOk);
  EXPECT_EQ(h1_[0], kUnwritten);
  EXPECT_EQ(MonitorState().result.status, 1);
  EXPECT_GT(spread_, 7);
  EXPECT_LT(Scores<4>(Dw_TwinScoresBefore_Get)[kVerticalOffset], 8);
  EXPECT_LT(Scores<3>(Dw_TwinDyScoresBefore_Get)[0], 8.5);
  EXPECT_THAT(Scores<4>(Dw_TwinScoresAfter_Get), Each(kNotGiven));

  EXPECT_EQ(Run(drifted_, 0), kDwTwinClear);
  EXPECT_LT(MeanRowError(drifted_, h1_[0]), 0.5);
  EXPECT_THAT(Scores<4>(Dw_TwinScoresAfter_Get), Each(testing::Gt(9)));
  EXPECT_THAT(Scores<3>(Dw_TwinDyScoresAfter_Get), Each(testing::Gt(9)));

  RectifiedShot sparse = drifted_;
  std::fill(sparse.image1.begin() + 25 * sparse.w, sparse.image1.end(), 0);
  EXPECT_EQ(Run(sparse, kTwinAlwaysCorrect), kDwErrFewPairs);
  EXPECT_THAT(Scores<4>(Dw_TwinScoresBefore_Get), Each(kNotGiven));
}

TEST_F(Twin, RewritesARegisteredRecord) {
  CalibRecord512 record = drifted_.record;
  std::array<f64, kRefineParams> parameters{};
  Dw_TwinRecordSink_Set(&record);
  Dw_TwinParamSink_Set(parameters.data());
  Dw_TwinLensCodes_Set(std::array{100.0, 240.9}.data());
  Process(drifted_);
  ASSERT_EQ(record, drifted_.record);

  ASSERT_EQ(Run(drifted_, kTwinAlwaysCorrect), kDwTwinClear);
  EXPECT_NEAR(parameters[kTurnZ], -0.7, 0.1);
  EXPECT_EQ(record.camera1.rectHomography, Narrowed(h1_[0]));
  EXPECT_EQ(record.camera1.objectDistance, 999999);
  EXPECT_NEAR(record.camera2.objectDistance, 3.57 * 3.5 / 0.07, 1e-3);
  // The new projections and matrix describe a rectified pair again.
  const auto row = [](const CalibCamera512& camera) {
    const Mat34 p =
        Product(InverseOrZero(Widened(camera.rectHomography)), Widened(camera.projection));
    const auto times = [&](int r) { return 20 * p[4 * r] - 10 * p[4 * r + 1] + p[4 * r + 3]; };
    return times(1) / times(2);
  };
  EXPECT_NEAR(row(record.camera1), row(record.camera2), 0.01);
}

TEST_F(Twin, PlacesOneMatrixForEachDistance) {
  EXPECT_EQ(Run(drifted_, kTwinAlwaysCorrect, {-1, -1, -1}), kDwTwinClear);  // without a record
  CalibRecord512 record = drifted_.record;
  Dw_TwinRecordSink_Set(&record);
  for (const Vec3& incomplete : {Vec3{-1, -1, -1}, {500, 800, -1}, {500, -1, 800}}) {
    EXPECT_EQ(Run(drifted_, kTwinAlwaysCorrect, incomplete), kDwErrNoDistance);
    EXPECT_EQ(h1_[0], kUnwritten);
  }
  const Vec3 distances = {250, 200, 150};
  ASSERT_EQ(Run(drifted_, kTwinAlwaysCorrect, distances), kDwTwinClear);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(CentreDisparity(drifted_, h1_[k], kCardDepth),
                TrueDisparity(drifted_.module, drifted_.shot, distances[k] / 10), 1.5);
  }
  Dw_TwinNearLimit_Set(249);
  EXPECT_EQ(Run(drifted_, kTwinAlwaysCorrect, distances), kDwTwinClear);
  EXPECT_EQ(h1_[1], kUnwritten);
}

}  // namespace
}  // namespace rq
