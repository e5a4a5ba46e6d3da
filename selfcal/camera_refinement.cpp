#include "selfcal/camera_refinement.h"

#include <algorithm>
#include <array>

#include "geometry/rotation.h"
#include "geometry/svd.h"
#include "selfcal/least_squares.h"

namespace rq {

f64* RefineParamSink = nullptr;

namespace {

using Parameters = std::array<f64, kRefineParams>;

/// The largest change of each parameter. The principal point's column stays: pairs say nothing
/// about it.
constexpr Parameters kLargestChange = {3.0, 3.0, 1.5, 0.05F, 0.0, 0.02F};

constexpr f64 kTrustedShare = 0.8;

/// An insertion sort gives way to a general one after this many moves for each pair.
constexpr size_t kInsertionMovesPerPair = 8;

/// Applies the parameters `p` to camera 1's angles, rotation and intrinsics.
void MoveCamera1(PairGeometry& g, const f64* p) {
  for (int axis = 0; axis < 3; ++axis) g.angles1[axis] += p[kTurnX + axis];
  g.rot1 = RotationFromEuler(g.angles1);
  g.k1[0] *= 1 + p[kFocalScale];
  g.k1[4] *= 1 + p[kFocalScale];
  g.k1[2] *= 1 + p[kCentreXScale];
  g.k1[5] *= 1 + p[kCentreYScale];
}

/// F = `rays2`^T [e1]x rot1 k1^-1: the baseline is the x axis of the rectified views.
Mat3 FundamentalOf(const PairGeometry& g, const Mat3& rays2) {
  Mat3 crossed;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      crossed[3 * i + j] = rays2[6 + i] * g.rot1[3 + j] - rays2[3 + i] * g.rot1[6 + j];
    }
  }
  return Product(crossed, InverseOrZero(g.k1));
}

/// Turns both cameras into views with camera 2's intrinsics.
void DeriveRectification(PairGeometry& g) {
  g.rot2 = RotationFromEuler(g.angles2);
  g.k1Rect = g.k2Rect = g.k2;
  g.rect1 = Product(Product(g.k1Rect, g.rot1), InverseOrZero(g.k1));
  g.rect2 = Product(Product(g.k2Rect, g.rot2), InverseOrZero(g.k2));
}

/// Sorts by error. Most evaluations only take a difference, and leave the order almost as it was.
void Rerank(std::span<RankedPair> ranking) {
  size_t moves = 0;
  for (size_t i = 1; i < ranking.size(); ++i) {
    if (ranking[i].error >= ranking[i - 1].error) continue;
    const RankedPair risen = ranking[i];
    size_t place = i;
    for (; place > 0 && risen.error < ranking[place - 1].error; --place) {
      ranking[place] = ranking[place - 1];
    }
    ranking[place] = risen;
    moves += i - place;
    if (moves > kInsertionMovesPerPair * ranking.size()) {
      std::sort(ranking.begin(), ranking.end(),
                [](const RankedPair& a, const RankedPair& b) { return a.error < b.error; });
      return;
    }
  }
}

}  // namespace

RefineProblem::RefineProblem(std::span<const PointMatch> matches, const PairGeometry& start)
    : pairs(matches),
      geometry(start),
      rays2(Product(RotationFromEuler(start.angles2), InverseOrZero(start.k2))),
      errors(matches.size()),
      ranking(matches.size()) {
  for (u32 i = 0; i < ranking.size(); ++i) ranking[i].index = i;
}

void Dw_RefineCost(const f64* p, f64* hx, int /*m*/, int n, RefineProblem* problem) {
  PairGeometry moved = problem->geometry;
  MoveCamera1(moved, p);
  SampsonErrors(problem->errors.data(), FundamentalOf(moved, problem->rays2), problem->pairs);
  for (RankedPair& ranked : problem->ranking) ranked.error = problem->errors[ranked.index];
  Rerank(problem->ranking);
  for (int i = 0; i < n; ++i) hx[i] = problem->ranking[i].error;
}

i32 Dw_Refine(u32 count, const PointMatch* pairs, PairGeometry* geometry) {
  const int trusted = SaturateCast<int>(kTrustedShare * count + 0.5);
  RefineProblem problem({pairs, count}, *geometry);
  const auto cost = [&](const f64* p, f64* hx) {
    Dw_RefineCost(p, hx, kRefineParams, trusted, &problem);
  };
  Parameters p{};
  const int iterations =
      MinimiseInBox(cost, p, trusted, Scaled(kLargestChange, -1), kLargestChange);
  if (RefineParamSink != nullptr) Store(RefineParamSink, p);
  MoveCamera1(*geometry, p.data());
  DeriveRectification(*geometry);
  geometry->fundamental = FundamentalOf(*geometry, problem.rays2);
  return iterations;
}

}  // namespace rq
