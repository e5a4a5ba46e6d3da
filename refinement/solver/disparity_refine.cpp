/*
 * Smooths a disparity map in place under the guidance of an image. It builds the grid, solves for
 * one value per vertex from the disparities weighted by confidence, and slices those values back
 * to the pixels. Pixels at kDispNone keep that value.
 */
#include "refinement/solver/disparity_refine.h"

#include <algorithm>
#include <array>
#include <vector>

#include "base/disparity.h"
#include "base/parallel.h"
#include "refinement/solver/bilateral_solver.h"

namespace rq {
namespace {

/// 0 for `kDispNone`; written as a product so that loops over it vectorise.
u16 TargetOf(u16 disparity) { return disparity * u16{disparity != kDispNone}; }

u16 LargestTarget(const u16* disparity, size_t pixels) {
  constexpr int kPixelGrain = 1 << 15;
  std::vector<u16> largest(DivideRoundingUp<size_t>(pixels, kPixelGrain));
  ParallelChunks(0, static_cast<int>(pixels), kPixelGrain, [&](int first, int last) {
    u16 inChunk = 0;
    for (int i = first; i < last; ++i) inChunk = std::max(inChunk, TargetOf(disparity[i]));
    // Chunks share no element, so they need no lock: the one that starts at pixel 65536 writes
    // element 2.
    largest[first / kPixelGrain] = inChunk;
  });
  return largest.empty() ? 0 : *std::max_element(largest.begin(), largest.end());
}

FloatMatrix Solve(FastBilateralSolver& solver, const u16* disparity, const u8* confidence) {
  std::array<f64, 256> weights;
  for (size_t level = 0; level < weights.size(); ++level) weights[level] = ConfidenceWeight(level);
  return SolveAtVertices(solver, [&](size_t i) {
    // A pixel without a disparity gets target 0 at the least weight. It hardly pulls its vertex,
    // yet keeps the vertex's weight above 0 for the division in SolveVertexSystem.
    const u8 level = disparity[i] == kDispNone ? 0 : confidence[i];
    return DataTerm::Of(TargetOf(disparity[i]), weights[level]);
  });
}

void WriteBack(u16* disparity, const BilateralGrid& grid, const FloatMatrix& solution) {
  // Must be found before the slice below starts to overwrite the map.
  const u16 largest = LargestTarget(disparity, grid.PixelCount());
  const auto codeOf = [&](u32 vertex) {
    const u16 code = RoundedSolution(solution[vertex]);
    // A solution that rounds to kDispNone is kept as it is rather than capped to a valid
    // disparity.
    return code == kDispNone ? code : std::min(code, largest);
  };
  SlicePixels(grid, codeOf, [=](size_t i, u16 code) {
    if (disparity[i] != kDispNone) disparity[i] = code;
  });
}

}  // namespace

// Levels 0 and 255 both give 1e-5; between them the weight grows evenly, so 7 gives 1 and 14 gives
// 2.
f64 ConfidenceWeight(u8 confidence) {
  constexpr u8 kUnknown = 255;
  constexpr f64 kLeastWeight = 1e-5;  // the solver divides by weights
  constexpr f64 kPerLevel = 1.0 / 7;
  return confidence == 0 || confidence == kUnknown ? kLeastWeight : confidence * kPerLevel;
}

void Fbs_DisparityRefine(const u8* guide, const u8* /*rgbGuide*/, u16* disparity,
                         const u8* confidence, u32 width, u32 height, GridDivisors divisors,
                         u32 cell, SolverSettings settings, f64 tolerance) {
  BilateralGrid grid;
  Fbs_Grid_Build(grid, guide, width, height, cell, divisors.luma, divisors.chroma);
  const FbsParams params{
      .lambda = settings.lambda, .maxIterations = settings.maxIterations, .tolerance = tolerance};
  FastBilateralSolver solver;
  Fbs_Solver_Create(solver, &grid, &params);
  WriteBack(disparity, grid, Solve(solver, disparity, confidence));
}

}  // namespace rq
