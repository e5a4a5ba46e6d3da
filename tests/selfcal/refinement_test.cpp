/*
 * Tests a least-squares solver with bounds on small functions whose minima are known, and the
 * refinement of camera 1's angles and focal length on synthetic pairs. `DriftedPairs` projects
 * random points through cameras that differ from `kCalibrated` by a chosen turn and zoom.
 * `Dw_Refine` starts from `kCalibrated` and has to find that turn and zoom again, or stop at its
 * bounds if they lie too far off.
 */
#include <gmock/gmock.h>

#include "selfcal/camera_refinement.h"
#include "selfcal/least_squares.h"
#include "tests/support/random.h"
#include "tests/support/space.h"

namespace rq {
namespace {

using testing::DoubleNear;
using testing::ElementsAre;
using Pairs = std::vector<PointMatch>;

TEST(LeastSquares, MinimisesInsideTheBox) {
  const auto valley = [](const f64* p, f64* r) {
    // With `p[2]` held at 1 by equal bounds, the residuals vanish only at (1, 1, 1). The third
    // residual is there because the solver refuses fewer residuals than parameters.
    r[0] = 10 * (p[1] - p[0] * p[0]);
    r[1] = p[2] - p[0];
    r[2] = 0;
  };
  const auto solve = [&](f64 upperX) {
    Vec3 p = {-1.2, 1, 1};
    EXPECT_THAT(MinimiseInBox(valley, p, 3, Vec3{-2, -1, 1}, Vec3{upperX, 4, 1}),
                testing::AllOf(testing::Gt(0), testing::Le(kMaxSolverIterations)));
    return p;
  };
  EXPECT_THAT(solve(2), ElementsAre(DoubleNear(1, 1e-6), DoubleNear(1, 1e-6), 1));
  // The bound cuts off the free minimum, so the best point lies on it: x = 0.5 and y = 0.5 * 0.5 =
  // 0.25.
  EXPECT_THAT(solve(0.5), ElementsAre(DoubleNear(0.5, 1e-3), DoubleNear(0.25, 1e-3), 1));
}

TEST(LeastSquares, RefusesWhatItCannotSolveAndStopsWhereTheCostEnds) {
  // The cost falls all the way to `p[0]` = 0.5 and is NaN from there on, so each step downhill
  // leads towards the edge.
  const auto cliff = [](const f64* p, f64* r) { std::fill_n(r, 3, p[0] < 0.5 ? 1 - p[0] : NAN); };
  const Vec3 lower = {-1, -1, -1};
  const Vec3 upper = {1, 1, 1};
  Vec3 p{};
  // Two residuals cannot settle three parameters, and in the next call the second upper bound, -2,
  // lies below its lower bound of -1.
  EXPECT_EQ(MinimiseInBox(cliff, p, 2, lower, upper), kSolverRefused);
  EXPECT_EQ(MinimiseInBox(cliff, p, 3, lower, Vec3{1, -2, 1}), kSolverRefused);
  EXPECT_GT(MinimiseInBox(cliff, p, 3, lower, upper), 0);
  EXPECT_LT(p[0], 0.5);
  // From a start where the cost is already NaN, the solver must refuse and leave `p` as it was.
  p[0] = 0.75;
  EXPECT_EQ(MinimiseInBox(cliff, p, 3, lower, upper), kSolverRefused);
  EXPECT_EQ(p[0], 0.75);
}

constexpr PairGeometry kCalibrated = {.k1 = {990, 0, 630, 0, 990, 490, 0, 0, 1},
                                      .k2 = {1020, 0, 645, 0, 1020, 475, 0, 0, 1},
                                      .angles1 = {0.6, -0.4, 1.0}};

/// Points as the calibrated cameras see them after camera 1 has drifted and zoomed.
Pairs DriftedPairs(int count, const Vec3& drift, f64 zoom = 1) {
  const Vec3& angles = kCalibrated.angles1;
  const test::Turn turn =
      test::Turn().Then({angles[0] + drift[0], angles[1] + drift[1], angles[2] + drift[2]});
  test::Random random;
  Pairs pairs;
  for (int i = 0; i < count; ++i) {
    const test::SpacePoint ray = {random.Real(-0.6, 0.6), random.Real(-0.45, 0.45), 1};
    // `ray` is in camera 2's frame. The point lies 20 to 200 along it, is shifted by the baseline
    // of 1.2 and then turned back into camera 1's frame. Camera 2's pixel needs only the ray, as
    // depth does not move it.
    const test::SpacePoint seen =
        turn.Undo(random.Real(20, 200) * ray + test::SpacePoint{1.2, 0, 0});
    pairs.push_back({630 + 990 * zoom * seen.x / seen.z, 490 + 990 * zoom * seen.y / seen.z,
                     645 + 1020 * ray.x, 475 + 1020 * ray.y});
  }
  return pairs;
}

TEST(Refinement, RecoversADriftDespiteOutliers) {
  const Pairs truth = DriftedPairs(200, {0.8, -0.5, -0.6}, 1.01);
  Pairs pairs = truth;
  // Spoils 29 of the 200 pairs by 60 rows. The checks below use `truth`, so the spoiled pairs are
  // judged by their right positions.
  for (size_t i = 0; i < pairs.size(); i += 7) pairs[i].y1 += 60;
  PairGeometry geometry = kCalibrated;
  ASSERT_GT(Dw_Refine(pairs.size(), pairs.data(), &geometry), 0);
  // The start plus the drift: 0.6 + 0.8, -0.4 - 0.5 and 1.0 - 0.6.
  EXPECT_THAT(geometry.angles1,
              ElementsAre(DoubleNear(1.4, 0.01), DoubleNear(-0.9, 0.01), DoubleNear(0.4, 0.01)));
  EXPECT_NEAR(geometry.k1[0], 990 * 1.01, 0.1);
  EXPECT_EQ(geometry.k1[2], 630);
  for (const PointMatch& pair : truth) {
    ASSERT_NEAR(Transformed(geometry.rect1.data(), geometry.rect2.data(), pair).RowError(), 0,
                0.01);
  }
  std::vector<f64> errors(truth.size());
  SampsonErrors(errors.data(), geometry.fundamental, truth);
  EXPECT_THAT(errors, testing::Each(testing::Lt(1e-4)));
}

TEST(Refinement, RanksTheErrorsAfterStepsOfAnySize) {
  const Pairs pairs = DriftedPairs(200, {0.1, 0, 0.5});
  RefineProblem problem(pairs, kCalibrated);
  // All four calls share one `problem`, so each ranking follows a change from the last: none, a
  // tiny one, a large one and a small one back.
  for (const f64 turn : {0.0, 1e-3, 1.0, 0.99}) {
    const f64 p[kRefineParams] = {0, 0, turn};
    std::vector<f64> smallest(160);
    Dw_RefineCost(p, smallest.data(), kRefineParams, 160, &problem);
    std::vector<f64> expected = problem.errors;
    std::sort(expected.begin(), expected.end());
    expected.resize(160);
    EXPECT_EQ(smallest, expected) << turn;
  }
}

TEST(Refinement, HoldsItsBounds) {
  const Pairs pairs = DriftedPairs(100, {0, 0, 2.5}, 1.08);
  PairGeometry geometry = kCalibrated;
  ASSERT_GT(Dw_Refine(pairs.size(), pairs.data(), &geometry), 0);
  // The true angle is 1.0 + 2.5 = 3.5 and the true zoom 1.08. Both lie out of reach, so the
  // results must end close to the limits of 2.5 and 1.05.
  EXPECT_THAT(geometry.angles1[2], testing::AllOf(testing::Gt(2.45), testing::Le(2.5)));
  EXPECT_THAT(geometry.k1[0] / 990, testing::AllOf(testing::Gt(1.045), testing::Lt(1.0500001)));
}

TEST(Refinement, NeedsSevenPairsButAlwaysDerivesTheGeometry) {
  const Pairs pairs = DriftedPairs(7, {});
  PairGeometry geometry = kCalibrated;
  // Six pairs leave the angles alone, yet the rectification is still derived from them. As these
  // pairs have no drift, it must already bring their rows together.
  EXPECT_EQ(Dw_Refine(6, pairs.data(), &geometry), -1);
  EXPECT_EQ(geometry.angles1, kCalibrated.angles1);
  EXPECT_NEAR(Transformed(geometry.rect1.data(), geometry.rect2.data(), pairs[0]).RowError(), 0,
              1e-6);
  EXPECT_GE(Dw_Refine(7, pairs.data(), &geometry), 0);
}

}  // namespace
}  // namespace rq
