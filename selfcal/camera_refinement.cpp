#include "selfcal/camera_refinement.h"

#include <algorithm>
#include <array>
#include <functional>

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

/// `start` with the parameters `p` applied to camera 1 and every other field derived.
PairGeometry Corrected(const PairGeometry& start, const f64* p) {
  PairGeometry g = start;
  for (int axis = 0; axis < 3; ++axis) g.angles1[axis] += p[kTurnX + axis];
  g.k1[0] *= 1 + p[kFocalScale];
  g.k1[4] *= 1 + p[kFocalScale];
  g.k1[2] *= 1 + p[kCentreXScale];
  g.k1[5] *= 1 + p[kCentreYScale];
  g.rot1 = RotationFromEuler(g.angles1);
  g.rot2 = RotationFromEuler(g.angles2);
  g.k1Rect = g.k2Rect = g.k2;

  const Mat3 k1Inverse = InverseOrZero(g.k1);
  const Mat3 k2Inverse = InverseOrZero(g.k2);
  g.rect1 = Product(Product(g.k1Rect, g.rot1), k1Inverse);
  g.rect2 = Product(Product(g.k2Rect, g.rot2), k2Inverse);

  // F = (rot2 k2^-1)^T [e1]x rot1 k1^-1: the baseline is the x axis of the rectified views.
  const Mat3 rays2 = Product(g.rot2, k2Inverse);
  Mat3 crossed;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      crossed[3 * i + j] = rays2[6 + i] * g.rot1[3 + j] - rays2[3 + i] * g.rot1[6 + j];
    }
  }
  g.fundamental = Product(crossed, k1Inverse);
  return g;
}

}  // namespace

RefineProblem::RefineProblem(std::span<const PointMatch> matches, const PairGeometry& start)
    : pairs(matches), geometry(start), ranking(matches.size()) {
  for (u32 i = 0; i < ranking.size(); ++i) ranking[i].index = i;
}

void Dw_RefineCost(const f64* p, f64* hx, int n, RefineProblem* problem) {
  const Mat3 fundamental = Corrected(problem->geometry, p).fundamental;
  std::vector<RankedPair>& ranking = problem->ranking;
  for (RankedPair& ranked : ranking) {
    ranked.error = Orderable(SampsonError(fundamental.data(), problem->pairs[ranked.index]));
  }
  std::sort(ranking.begin(), ranking.end(),
            [](const RankedPair& a, const RankedPair& b) { return a.error < b.error; });
  for (int i = 0; i < n; ++i) hx[i] = ranking[i].error;
}

i32 Dw_Refine(u32 count, const PointMatch* pairs, PairGeometry* geometry) {
  const int trusted = SaturateCast<int>(kTrustedShare * count + 0.5);
  RefineProblem problem({pairs, count}, *geometry);
  const auto cost = [&](const f64* p, f64* hx) { Dw_RefineCost(p, hx, trusted, &problem); };
  Parameters p{};
  const int iterations =
      MinimiseInBox(std::cref(cost), p, trusted, Scaled(kLargestChange, -1), kLargestChange);
  if (RefineParamSink != nullptr) Store(RefineParamSink, p);
  *geometry = Corrected(*geometry, p.data());
  return iterations;
}

}  // namespace rq
