#include "refinement/solver/disparity_refine.h"

#include <algorithm>
#include <vector>

#include "base/arithmetic.h"
#include "base/disparity.h"
#include "base/parallel.h"
#include "image/ycbcr.h"
#include "refinement/solver/bilateral_solver.h"
#include "refinement/solver/domain_transform.h"

namespace rq {
namespace {

constexpr int kPixelGrain = 8192;

/// The solver divides by weights, so none is 0.
constexpr f64 kLeastWeight = 1e-5;

/// A value of the solution in the units of the targets.
f32 InCodes(f32 solved) { return static_cast<f32>(solved * kTargetScale); }

void SolveAndRound(FastBilateralSolver& solver, u16* target, const f64* weights) {
  const FloatMatrix solution = SolveAtVertices(solver, target, weights);
  SlicePixels(*solver.grid, target,
              [&](u32 vertex) { return SaturateCast<u16>(InCodes(solution[vertex]) + 0.5f); });
}

void SolveAndSmooth(FastBilateralSolver& solver, u16* target, const f64* weights, const u8* guide) {
  const u32 width = solver.grid->width;
  const u32 height = solver.grid->height;
  FloatMatrix solution;
  Fbs_Solver_Solve(solver, solution, target, weights);
  const Floats codes = solution.Elements();
  std::transform(codes.begin(), codes.end(), codes.begin(), InCodes);

  Buffer<u8> rgb(kRgbChannels * codes.size());
  Fbs_GuideToRgb(rgb.data(), guide, width, height);
  Dtf_Apply(codes.data(), width, height, Dtf_Prepare(rgb.data(), width, height));
  std::transform(codes.begin(), codes.end(), target, [](f32 c) { return SaturateCast<u16>(c); });
}

/// Writes the solver's targets and weights, and returns the largest target.
u16 PrepareTargets(u16* target, f64* weights, const u16* disparity, const u8* confidence,
                   int pixels) {
  std::array<f64, 256> weightOf;
  for (size_t level = 0; level < weightOf.size(); ++level)
    weightOf[level] = ConfidenceWeight(level);
  std::vector<u16> largest(pixels / kPixelGrain + 1);
  ParallelChunks(0, pixels, kPixelGrain, [&](int first, int last) {
    u16 largestHere = 0;
    for (int i = first; i < last; ++i) {
      const bool valid = disparity[i] != kDispNone;
      target[i] = valid ? disparity[i] : 0;
      weights[i] = weightOf[valid ? confidence[i] : 0];
      largestHere = std::max(largestHere, target[i]);
    }
    largest[first / kPixelGrain] = largestHere;
  });
  return *std::max_element(largest.begin(), largest.end());
}

void WriteBack(u16* disparity, const u16* solved, u16 largest, int pixels) {
  ParallelChunks(0, pixels, kPixelGrain, [=](int first, int last) {
    for (int i = first; i < last; ++i) {
      const u16 value = solved[i];
      const bool none = disparity[i] == kDispNone || value == kDispNone;
      disparity[i] = none ? u16{kDispNone} : std::min(value, largest);
    }
  });
}

}  // namespace

void Fbs_GuideToRgb(u8* rgb, const u8* guide, u16 width, u16 height) {
  ConvertYuv444<RgbViaLuma, RgbLayout::kInterleaved>(rgb, guide, width, height);
}

f64 ConfidenceWeight(u8 confidence) {
  constexpr u8 kUnknown = 255;
  constexpr f64 kPerLevel = 1.0 / 7;
  return confidence == 0 || confidence == kUnknown ? kLeastWeight : confidence * kPerLevel;
}

void Fbs_DisparityRefine(const u8* guide, const u8* /*rgbGuide*/, u16* disparity,
                         const u8* confidence, u32 width, u32 height, GridDivisors divisors,
                         u32 cell, SolverSettings settings, f64 tolerance) {
  const auto pixels = static_cast<int>(Area(width, height));
  Buffer<u16> target(pixels);
  Buffer<f64> weights(pixels);
  const u16 largest = PrepareTargets(target.data(), weights.data(), disparity, confidence, pixels);
  const FbsParams params{
      .lambda = settings.lambda, .maxIterations = settings.maxIterations, .tolerance = tolerance};
  Fbs_Filter16u(target.data(), guide, weights.data(), width, height, false, divisors, cell,
                &params);
  WriteBack(disparity, target.data(), largest, pixels);
}

void Fbs_Filter16u(u16* target, const u8* guide, const f64* weights, u32 width, u32 height,
                   bool smooth, GridDivisors divisors, u32 cell, const FbsParams* params) {
  BilateralGrid grid;
  Fbs_Grid_Build(grid, guide, width, height, cell, divisors.luma, divisors.chroma);
  FastBilateralSolver solver;
  Fbs_Solver_Create(solver, &grid, params);
  if (smooth) {
    SolveAndSmooth(solver, target, weights, guide);
  } else {
    SolveAndRound(solver, target, weights);
  }
}

}  // namespace rq
