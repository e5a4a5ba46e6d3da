#include "selfcal/grading.h"

#include <gmock/gmock.h>

#include "rqKRM2.h"
#include "selfcal/online_correction.h"
#include "selfcal/variants/utilities.h"

namespace rq {
namespace {

using testing::DoubleEq;
using testing::Each;
using testing::ElementsAre;
using testing::FieldsAre;
using Pairs = std::vector<PointMatch>;

/// The row errors of the top left, top right, bottom left and bottom right.
using QuadrantErrors = std::array<f64, 4>;

/// Pairs that take turns in the quadrants of an image of 320 x 240.
Pairs QuadrantPairs(const QuadrantErrors& dy, int count = 20) {
  Pairs pairs;
  for (int i = 0; i < count; ++i) {
    const f64 x = i % 2 == 0 ? 100 : 200;
    const f64 y = i % 4 < 2 ? 64 : 128;
    pairs.push_back({x, y, x - 5, y - dy[i % 4]});
  }
  return pairs;
}

DeformGrade Grade(const Pairs& pairs, u16 width = 320) {
  DeformGrade grade = {.verdict = {7, {7, 7, 7, 7}}, .scores = {7, 7, 7, 7}, .dyScores = {7, 7, 7}};
  const u32 status = Dw_Rectification_Evaluate(&grade.verdict, &grade.scores, &grade.dyScores,
                                               pairs.size(), pairs.data(), width, 240);
  EXPECT_EQ(status, static_cast<u32>(grade.verdict.status));
  return grade;
}

TEST(Grading, MeasuresAnUnevenSet) {
  // The mean is 3. The third pair lies on it, and the last on a centre line.
  const f64 dy[] = {1, 6, 3, 0, 5};
  const f64 xy[] = {1, 9, 1, 1, 5, /* rows */ 1, 1, 1, 9, 1};
  std::array<f64, 4> measures{};
  Dw_ResidualStats(measures.data(), dy, xy, 5, 10, 10);
  EXPECT_THAT(measures, ElementsAre(3, DoubleEq(1), -5, 1));
  Dw_ResidualStats(measures.data(), dy, xy, 0, 10, 10);
  EXPECT_THAT(measures, Each(0));
}

TEST(Grading, GivesEachPatternItsOwnLevel) {
  const struct {
    int measure;
    QuadrantErrors unit;  // of a measure of 1
    std::array<f64, 3> steps;
    std::array<int, 4> levels;
  } cases[] = {
      {kVerticalOffset, {-1, -1, -1, -1}, {0.8, 15.782, 30.766}, {0, 1, 3, 2}},
      {kCrossTerm, {-0.25, 0.25, 0.25, -0.25}, {0.8, 2.066, 3.330}, {0, 1, 2, 3}},
      {kLeftRight, {0.5, -0.5, 0.5, -0.5}, {0.56, 5.969, 11.379}, {0, 1, 2, 3}},
      {kTopBottom, {-0.5, -0.5, 0.5, 0.5}, {0.27, 4.649, 11.618}, {0, -1, -2, -3}},
  };
  for (const auto& c : cases) {
    for (int step = 0; step < 3; ++step) {
      for (const int above : {0, 1}) {
        DeformLevels expected{};
        expected[c.measure] = c.levels[step + above];
        const f64 size = c.steps[step] + (above != 0 ? 0.001 : -0.001);
        EXPECT_EQ(Grade(QuadrantPairs(Scaled(c.unit, size))).verdict.levels, expected) << size;
      }
    }
  }
}

TEST(Grading, ScoresAndNeedsEnoughPairs) {
  const QuadrantErrors dy = {6, 0, 6, 0};
  const DeformGrade grade = Grade(QuadrantPairs(dy));
  EXPECT_THAT(grade.scores, ElementsAre(6.25, 10, 0, 10));
  EXPECT_THAT(grade.dyScores, ElementsAre(7, 5.5, 4));
  EXPECT_THAT(Grade(QuadrantPairs(dy, 19)), FieldsAre(FieldsAre(0, Each(0)), Each(0), Each(7)));
  EXPECT_EQ(Grade(QuadrantPairs(dy, 99), 321).verdict.status, 0);
  EXPECT_EQ(Grade(QuadrantPairs(dy, 100), 321).verdict.status, 1);
}

TEST(Grading, FlagsAtTheHostsSensitivity) {
  const Pairs scoring75 = QuadrantPairs({2, 2, 2, 2});
  const Pairs scoring875 = QuadrantPairs({0.25, -0.25, 0.25, -0.25});
  EXPECT_EQ(rqDW_SetDeformTh(1, 1, 5, 0), kDwErrBadLevel);
  EXPECT_EQ(rqDW_SetDeformTh(1, 6, 5, 1), kDwErrBadLevel);
  EXPECT_EQ(Grade(scoring75).verdict.status, 1);
  EXPECT_EQ(Grade(scoring875).verdict.status, 0);
  EXPECT_EQ(rqDW_SetDeformTh(1, 5, 4, 5), kDwOk);
  EXPECT_EQ(Grade(scoring75).verdict.status, 0);
  EXPECT_EQ(Grade(scoring875).verdict.status, 1);
  rqDW_SetDeformTh(4, 4, 3, 4);
}

TEST(Grading, EvaluatesTheBetterPartOfACorrection) {
  const Mat3 lower = {2, 0, 0, 0, 2, 6, 0, 0, 2};
  const auto largestKept = [&](const Pairs& pairs) {
    DeformGrade grade;
    Dw_Correction_Evaluate(pairs.data(), pairs.size(), 320, 240, &grade.verdict, &grade.scores,
                           &grade.dyScores, kIdentity3.data(), lower.data());
    return kBestScore - grade.dyScores[2];
  };
  Pairs pairs = QuadrantPairs({3, 3, 3, 3}, 40);
  for (int i = 0; i < 40; ++i) pairs[i].y1 += (39 - i) / 8.0;
  EXPECT_EQ(largestKept(pairs), 31 / 8.0);
  EXPECT_EQ(largestKept(QuadrantPairs({3, 4, 5, 6}, 20)), 3);
}

TEST(Monitor, ClassesSumUpTheLevels) {
  const std::pair<DeformLevels, u32> cases[] = {
      {{0, 0, 0, 0}, 0},  {{1, 0, 0, 0}, 3},  {{2, 0, 0, 0}, 1},
      {{0, 0, 0, -1}, 1}, {{0, 0, 0, -2}, 2}, {{0, 0, -1, 2}, 1},
  };
  for (const auto& [levels, expected] : cases) EXPECT_EQ(DeformClass(levels), expected);
}

TEST(Monitor, KeepsTheLevelsOfTheLastFlaggedCorrection) {
  PublishEstimate({1, {2, 2, 2, 2}, {0, 0, 0, -2}}, {}, {});
  PublishEstimate({0, {1, 0, 0, 0}, {3, 3, 3, 3}}, {1, 1, 1}, {2, 3, 4});

  DeformInfo info{};
  DeformLevels& a = info.levelsA;
  DeformLevels& b = info.levelsB;
  EXPECT_EQ(rqDW_DeformInfo_Fetch(&a[0], nullptr, &a[2], &a[3], &info.classA, &b[0], &b[1], nullptr,
                                  &b[3], &info.classB),
            kDwOk);
  const auto expected = FieldsAre(3, ElementsAre(1, 0, 0, 0), 2, ElementsAre(0, 0, 0, -2));
  EXPECT_THAT(info, expected);
  info = {};
  Dw_DeformInfo_Get(&info);
  EXPECT_THAT(info, expected);

  Vec3 angles{};
  rqDW_AngleDiff_Fetch(&angles[0], nullptr, &angles[2]);
  EXPECT_THAT(angles, ElementsAre(1, 0, 3));
}

TEST(Monitor, TellsItsVersionAndTheTime) {
  char version[256] = "untouched";
  EXPECT_EQ(Dw_Version_Get(nullptr, 256), kDwErrVersionBuf);
  EXPECT_EQ(Dw_Version_Get(version, 255), kDwErrVersionBuf);
  EXPECT_STREQ(version, "untouched");
  EXPECT_EQ(Dw_Version_Get(version, 256), kDwOk);
  EXPECT_STREQ(version, "2.13.07");

  const auto wholeSecond = static_cast<u32>(std::time(nullptr) * 1000);
  EXPECT_LT(Dw_TimeMs_Get() - wholeSecond, 10000U);
}

}  // namespace
}  // namespace rq
