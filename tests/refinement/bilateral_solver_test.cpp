/*
 * Tests the bilateral solver from its parts up to the finished disparity filter. A dense system
 * solved by elimination is the reference for the whole solver, sparse products are the one for the
 * assembled matrix, and a tiny system worked by hand checks the conjugate gradients. Problem then
 * feeds the same guide, map and confidence to the general filter and to Fbs_DisparityRefine, which
 * have to agree. The last tests cover how weights, halved planes and filled maps are made.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/disparity.h"
#include "refinement/solver/domain_transform.h"
#include "refinement/variants/grid_operators.h"
#include "refinement/variants/solver_filter.h"
#include "refinement/variants/solver_inputs.h"
#include "tests/refinement/plain_grid.h"
#include "tests/support/threads.h"

namespace rq {
namespace {

using test::GridCase;
using testing::Each;
using testing::ElementsAre;
using testing::FloatNear;
using testing::Pointwise;

constexpr GridCase kSmall{26, 19, 8, {8, 16}, 100, 125};
constexpr GridCase kNearlyBlack{26, 19, 8, {8, 8}, 0, 12};  // has a vertex of key 0

/// Gauss-Jordan elimination of a positive definite system whose last column is the right side.
std::vector<f64> Eliminate(std::vector<std::vector<f64>> rows) {
  const size_t n = rows.size();
  // No rows are exchanged, since a positive definite matrix keeps its pivots above zero. Rows
  // above the pivot are cleared too, which leaves a diagonal matrix and needs no back
  // substitution.
  for (size_t pivot = 0; pivot < n; ++pivot) {
    for (size_t r = 0; r < n; ++r) {
      const f64 factor = r == pivot ? 0 : rows[r][pivot] / rows[pivot][pivot];
      for (size_t c = pivot; c <= n; ++c) rows[r][c] -= factor * rows[pivot][c];
    }
  }
  std::vector<f64> solution(n);
  for (size_t r = 0; r < n; ++r) solution[r] = rows[r][n] / rows[r][r];
  return solution;
}

// Adds the pixel weights to a smoothness matrix whose rows sum to zero. That matrix alone is
// singular, so the weights have to be positive for the elimination to work. A vertex listed as its
// own neighbour would cancel out.
std::vector<f64> DenseSolution(const test::PlainGrid& grid, const std::vector<u16>& target,
                               const std::vector<f64>& weights, f64 lambda) {
  const size_t count = grid.neighbours.size();
  std::vector<f64> n = grid.Splat(std::vector<f64>(target.size(), 1));
  const std::vector<f64> blurredOnes = grid.Blur(std::vector<f64>(count, 1));
  // Closed form of ten steps of n = sqrt(n * pixels / blurredOnes) from n = 1: the exponent goes
  // 1/2, 3/4, 7/8 and so on up to 1023/1024.
  for (size_t v = 0; v < count; ++v) n[v] = std::pow(n[v] / blurredOnes[v], 1023.0 / 1024);

  std::vector rows(count, std::vector<f64>(count + 1));
  for (size_t v = 0; v < count; ++v) {
    for (const u32 u : grid.neighbours[v]) {
      rows[v][v] += lambda * n[v] * n[u];
      rows[v][u] -= lambda * n[v] * n[u];
    }
  }
  for (size_t i = 0; i < target.size(); ++i) {
    const u32 v = grid.pixelVertex[i];
    rows[v][v] += weights[i];
    rows[v][count] += weights[i] * target[i];
  }
  return Eliminate(rows);
}

// `c` has to stay the first member, because the initialisers of the guide, map and confidence read
// it. Weights() gives level 0 the same 1e-5 that Refined() passes on, so that both filters weigh a
// pixel alike.
struct Problem {
  GridCase c;
  std::vector<u8> guide = c.Guide();
  std::vector<u16> map = test::Random(2).Samples<u16>(c.Pixels(), 0, 1000);
  std::vector<u8> confidence = test::Random(3).Samples<u8>(c.Pixels(), 0, 7);

  std::vector<f64> Weights() const {
    std::vector<f64> weights;
    for (const u8 level : confidence) weights.push_back(level == 0 ? 1e-5 : level / 7.0);
    return weights;
  }

  std::vector<u16> Refined(SolverSettings settings = {32, 25}) const {
    std::vector<u16> refined = map;
    Fbs_DisparityRefine(guide.data(), nullptr, refined.data(), confidence.data(), c.width, c.height,
                        c.divisors, c.cell, settings, 1e-5);
    return refined;
  }

  std::vector<u16> Filtered(bool smooth, SolverSettings settings = {32, 25}) const {
    const FbsParams params{.lambda = settings.lambda, .maxIterations = settings.maxIterations};
    std::vector<u16> filtered = map;
    Fbs_Filter16u(filtered.data(), guide.data(), Weights().data(), c.width, c.height, smooth,
                  c.divisors, c.cell, &params);
    return filtered;
  }
};

TEST(BilateralSolver, ConvergesToTheDenseSolution) {
  Problem problem{kSmall};
  for (size_t i = 0; i < problem.map.size(); ++i) problem.map[i] += 4 * i;  // codes beyond 1023 too
  const test::PlainGrid plain(kSmall);
  const std::vector<f64> expected = DenseSolution(plain, problem.map, problem.Weights(), 32);

  const BilateralGrid grid = kSmall.Build();
  const FbsParams params{.lambda = 32, .maxIterations = 200, .tolerance = 1e-7};
  FastBilateralSolver solver;
  Fbs_Solver_Create(solver, &grid, &params);
  FloatMatrix solution;
  Fbs_Solver_Solve(solver, solution, problem.map.data(), problem.Weights().data());
  for (size_t i = 0; i < problem.map.size(); ++i) {
    // The solution is in units of 65535 codes, while the dense reference is in plain codes, so it
    // is scaled back before the comparison.
    ASSERT_NEAR(solution[i] * 65535.0, expected[plain.pixelVertex[i]], 0.05) << i;
  }
  Fbs_Solver_Destroy(solver);
  EXPECT_EQ(solver.dn.Rows(), 0u);
}

TEST(BilateralSolver, AssemblesWhatTheSparseAlgebraGives) {
  for (const GridCase& c : {kSmall, kNearlyBlack}) {
    const BilateralGrid grid = c.Build();
    EXPECT_EQ(grid.HasKeyZero(), c.darkest == 0);
    FastBilateralSolver solver;
    Fbs_Solver_CreateDefault(solver);
    solver.grid = &grid;
    Fbs_Bistochastize(solver, 10);
    SparseMatrixF assembled;
    Fbs_Solver_SmoothnessMatrix(solver, &assembled);

    SparseMatrixF dn, dm, blurred, scaled, expected;
    dn.MakeDiagonal(solver.dn);
    dm.MakeDiagonal(solver.dm);
    // Forms dm - dn * blur * dn one product at a time. The index arrays are then compared exactly
    // and the values within a tolerance, so the assembled matrix needs the same entries in the
    // same order.
    Fbs_Grid_BlurSparse(grid, blurred, dn);
    dn.MulDiagonal(scaled, blurred);
    dm.DiagonalMinus(expected, scaled);
    expected.Transpose(expected);  // from columns to rows
    EXPECT_EQ(assembled.outerIndex, expected.outerIndex);
    EXPECT_EQ(assembled.storage.indices, expected.storage.indices);
    EXPECT_THAT(assembled.storage.values, Pointwise(FloatNear(1e-5f), expected.storage.values));
  }
}

TEST(ConjugateGradient, StopsAtTheLimitTheToleranceOrAZeroRightSide) {
  const SparseTriplet entries[] = {{0, 0, 4}, {1, 0, 1}, {0, 1, 1}, {1, 1, 2}};
  SparseMatrixF matrix = SparseMatrixF::Create(3, 3, false);
  matrix.SetFromTriplets(std::begin(entries), std::end(entries));
  const f64 values[] = {6, 5, 0};
  // The system is 4x + y = 6 and x + 2y = 5, solved by (1, 2). The third row is empty, and its
  // diagonal of 0 must not be inverted to infinity: 0 times infinity would put a NaN into x.
  const FloatMatrix b = FloatMatrix::CreateFromF64(values, 3, 1);
  PcgSolver pcg;
  pcg.tolerance = 1e-5;
  Fbs_Pcg_Compute(pcg, matrix);
  FloatMatrix x;
  Fbs_Pcg_Precondition(pcg, x, b);
  EXPECT_THAT(x.Elements(), ElementsAre(1.5, 2.5, 0));

  Fbs_Pcg_Solve(pcg, b, x);
  EXPECT_THAT(x.Elements(), ElementsAre(1.5, 2.5, 0)) << "no iterations are allowed";
  pcg.maxIterations = 10;
  Fbs_Pcg_Solve(pcg, b, x);
  EXPECT_THAT(x.Elements(), Pointwise(FloatNear(1e-5f), {1, 2, 0}));
  EXPECT_EQ(pcg.iterations, 1u) << "two unknowns take two steps";
  Fbs_Pcg_Solve(pcg, FloatMatrix::Create(3, 1), x);
  EXPECT_THAT(x.Elements(), Each(0));

  Fbs_Pcg_Destroy(pcg);
  Fbs_Pcg_Analyze(pcg, matrix);
  EXPECT_EQ(pcg.entryCount, 4u);
  EXPECT_EQ(pcg.inverseDiagonal.Rows(), 0u);
}

TEST(DisparityRefine, IsTheGeneralFilterWithHolesKept) {
  Problem problem{kSmall};
  Problem withoutHoles = problem;
  for (size_t i = 0; i < problem.map.size(); i += 7) {
    problem.map[i] = kDispNone;
    // For the general filter a hole becomes value 0 at level 0, and the confidence of 255 beside
    // it becomes level 0 too. The last i is 490 of 494 pixels, so i + 1 stays inside.
    withoutHoles.map[i] = withoutHoles.confidence[i] = withoutHoles.confidence[i + 1] = 0;
    problem.confidence[i + 1] = 255;
  }
  std::vector<u16> expected = withoutHoles.Filtered(false);
  for (size_t i = 0; i < expected.size(); i += 7) expected[i] = kDispNone;
  EXPECT_EQ(problem.Refined(), expected);

  std::fill(problem.map.begin(), problem.map.end(), kDispNone);
  EXPECT_EQ(problem.Refined(), problem.map);
}

TEST(DisparityRefine, NeverRisesAboveItsLargestInput) {
  const Problem problem{
      .c = {4, 1, 1, {8, 8}, 100, 100}, .map = {0, 900, 0, 900}, .confidence = {0, 7, 0, 7}};
  // Two iterations stop short of convergence, and the pixel without confidence between two of 900
  // overshoots them. The general filter shows this, while the refinement holds it at 900.
  const SolverSettings cutShort{.lambda = 32, .maxIterations = 2};
  EXPECT_GT(problem.Filtered(false, cutShort)[2], 900);
  EXPECT_EQ(problem.Refined(cutShort)[2], 900);
}

TEST(DisparityRefine, KeepsAFlatMapUnderANearlyBlackGuide) {
  Problem problem{kNearlyBlack};
  std::fill(problem.map.begin(), problem.map.end(), 300);
  EXPECT_THAT(problem.Refined(), Each(300));
}

TEST(DisparityRefine, IsTheSameOnAnyTeam) {
  const Problem problem{{120, 90, 8, {8, 8}, 100, 130}};
  EXPECT_TRUE(test::SameOnAnyTeam([&] { return problem.Refined(); }));
}

TEST(SolverFilter, SmoothsItsSolutionOnRequest) {
  const Problem problem{kSmall};
  const std::vector<u16> solved = problem.Filtered(false);
  std::vector<f32> expected(solved.begin(), solved.end());
  std::vector<u8> rgb(problem.guide.size());
  Fbs_GuideToRgb(rgb.data(), problem.guide.data(), kSmall.width, kSmall.height);
  // Dtf_Apply is not given the guide, so Dtf_Prepare has to come first.
  Dtf_Prepare(rgb.data(), kSmall.width, kSmall.height);
  Dtf_Apply(expected.data(), kSmall.width, kSmall.height);
  EXPECT_THAT(problem.Filtered(true), Pointwise(FloatNear(1.5f), expected));

  const u16 codes[] = {0, 2000};
  f64 scaled[2];
  Fbs_Target_ToF64(scaled, codes, 2, 8);
  EXPECT_THAT(scaled, ElementsAre(0, 250));
}

TEST(SolverInputs, WeighsByTheShapeOfTheCostCurve) {
  const struct {
    u16 disparity;
    std::array<u16, 3> costs;
    int level;
  } cases[] = {
      {5, {400, 289, 34}, 7},  {5, {400, 288, 34}, 0}, {5, {34, 400, 400}, 0},
      {5, {136, 35, 35}, 6},   {5, {900, 199, 99}, 4}, {kDispNone, {301, 100, 120}, 2},
      {5, {300, 100, 120}, 4},
  };
  for (const auto& c : cases) {
    f64 weights[4];
    Fbs_CostConfidence_Build(weights, &c.disparity, c.costs.data(), 3, 2, 2);
    // Level 7 weighs 128, and level 0 still weighs 0.00128, which is 128 * 1e-5. The single
    // half-size pixel fills all four outputs.
    EXPECT_THAT(weights, Each(testing::DoubleEq(c.level == 0 ? 0.00128 : c.level * 128 / 7.0)))
        << &c - cases;
  }
}

TEST(SolverInputs, InterpolatesTheLevelsOfHalfSize) {
  const u16 disparity[] = {5, kDispNone, 5, 5};
  const u16 costs[] = {300, 0, 50, 50, 50, 50, 200, 50};  // levels 7, 0, 4 and 6
  std::vector<f64> weights(16);
  Fbs_CostConfidence_Build(weights.data(), disparity, costs, 2, 4, 4);
  for (f64& weight : weights) weight = std::round(weight * 7 / 128);
  // Even rows and columns take the half-size levels, odd ones the mean of their neighbours, cut to
  // a whole level: 7 and 0 give 3, 7 and 4 give 5, and all four give 17 / 4 = 4. The last row and
  // column have no further neighbour and repeat the one before.
  EXPECT_THAT(weights, ElementsAre(7, 3, 0, 0, 5, 4, 3, 3, 4, 5, 6, 6, 4, 5, 6, 6));
}

TEST(SolverInputs, HalvesAndFillsAlongDiagonals) {
  const u8 plane[] = {1, 2, 255, 255, 9, 2, 2, 255, 255, 9, 9, 9, 9, 9, 9};
  u8 halved[2];
  Fbs_Halve2x2_8u(halved, plane, 5, 3);
  // The first block sums to 7 and 7 / 4 is cut to 1. The second sums to 1020, more than a byte
  // holds. The odd last column and row are dropped.
  EXPECT_THAT(halved, ElementsAre(1, 255));

  std::vector<u16> map(16, kDispNone);
  map[2 * 4 + 2] = 8;
  map[2 * 4 + 1] = 3;
  std::vector<u16> filled(16);
  Fbs_DiagonalFill16u(filled.data(), map.data(), 4, 4);
  // Both values spread along their two diagonals: the 8 at (2, 2) reaches (0, 0), (1, 1), (3, 3),
  // (3, 1) and (1, 3). Pixels on no diagonal of either value, such as (1, 0), become 0.
  EXPECT_THAT(filled, ElementsAre(8, 0, 0, 3, 3, 8, 3, 8, 0, 3, 8, 0, 3, 8, 3, 8));
}

}  // namespace
}  // namespace rq
