// The fast bilateral solver (Barron and Poole 2016): the map that stays near its confident targets
// and is smooth among pixels that are close in position and colour.
#pragma once

#include <array>

#include "base/arithmetic.h"
#include "refinement/solver/bilateral_grid.h"
#include "refinement/solver/float_matrix.h"
#include "refinement/solver/sparse_matrix.h"

namespace rq {

/// Targets are divided by this, so solutions must be multiplied by it.
inline constexpr f64 kTargetScale = 65535.0;

struct FbsParams {
  u32 lambda = 256;                       ///< the weight of smoothness against the targets
  u32 maxIterations = 25;                 ///< of the conjugate gradient
  std::array<u32, 2> reserved = {32, 1};  ///< not read
  f64 diagMin = 1e-5;                     ///< the floor of the system's diagonal
  f64 tolerance = 1e-5;  ///< the relative residual at which the conjugate gradient stops
};

struct FastBilateralSolver {
  const BilateralGrid* grid = nullptr;  ///< outlives the solver
  FbsParams params;
  FloatMatrix dn;  ///< the diagonal of Dn, which scales the blur on both sides
  FloatMatrix dm;  ///< the diagonal of Dm, the row sums of the scaled blur
};

void Fbs_Solver_Create(FastBilateralSolver& solver, const BilateralGrid* grid,
                       const FbsParams* params);

/// Computes Dn and Dm. Unlike the paper's, every step divides the pixel counts by the blur of ones
/// rather than by the blur of the current Dn.
void Fbs_Bistochastize(FastBilateralSolver& solver, u32 iterations);

/// out = Dm - Dn x blur x Dn, with every diagonal entry stored. It is stored as rows: links to key
/// 0 go one way, and only a product by rows then still leaves a constant map as it is.
void Fbs_Solver_SmoothnessMatrix(const FastBilateralSolver& solver, SparseMatrixF* out);

/// A target in the solver's units.
inline f64 ScaledTarget(u16 target, f64 scale) { return target * (1 / scale); }

/// A value of the solution in the units of the targets.
inline f32 UnscaledSolution(f32 value) { return static_cast<f32>(value * kTargetScale); }

/// The same, rounded and limited to 16 bits.
inline u16 RoundedSolution(f32 value) { return SaturateCast<u16>(UnscaledSolution(value) + 0.5f); }

/// What a pixel, or all the pixels of a vertex, ask of the solution.
struct DataTerm {
  f32 weight;
  f32 weightedTarget;

  /// The weight must be positive.
  static DataTerm Of(u16 target, f64 weight) {
    const auto rounded = static_cast<f32>(weight);
    return {rounded, static_cast<f32>(ScaledTarget(target, kTargetScale)) * rounded};
  }

  void operator+=(DataTerm other) {
    weight += other.weight;
    weightedTarget += other.weightedTarget;
  }
};

/// The solution at each vertex: y of (lambda (Dm - Dn x blur x Dn) + diag(weights)) y =
/// `weightedTargets`.
FloatMatrix SolveVertexSystem(FastBilateralSolver& solver, const FloatMatrix& weights,
                              const FloatMatrix& weightedTargets);

/// The solution at each vertex, for pixels whose `DataTerm` is `termOf(pixel)`.
template <typename TermOf>
FloatMatrix SolveAtVertices(FastBilateralSolver& solver, const TermOf& termOf) {
  FloatMatrix weights;
  FloatMatrix weightedTargets;
  weights.Resize(solver.grid->vertexCount, 1);
  weightedTargets.Resize(solver.grid->vertexCount, 1);
  SplatPixels(*solver.grid, termOf, [&](u32 vertex, DataTerm sum) {
    weights[vertex] = sum.weight;
    weightedTargets[vertex] = sum.weightedTarget;
  });
  return SolveVertexSystem(solver, weights, weightedTargets);
}

}  // namespace rq
