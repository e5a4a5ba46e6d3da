// The fast bilateral solver (Barron and Poole 2016): the map that stays near its confident targets
// and is smooth among pixels that are close in position and colour.
#pragma once

#include "refinement/solver/bilateral_grid.h"
#include "refinement/solver/float_matrix.h"
#include "refinement/solver/sparse_matrix.h"

namespace rq {

/// Targets are divided by this, so solutions must be multiplied by it.
inline constexpr f64 kTargetScale = 65535.0;

struct FbsParams {
  u32 lambda = 256;        ///< the weight of smoothness against the targets
  u32 maxIterations = 25;  ///< of the conjugate gradient
  f64 diagMin = 1e-5;      ///< the floor of the system's diagonal
  f64 tolerance = 1e-5;    ///< the relative residual at which the conjugate gradient stops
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

/// out = Dm - Dn x blur x Dn, as columns. Every diagonal entry is stored.
void Fbs_Solver_SmoothnessMatrix(const FastBilateralSolver& solver, SparseMatrixF& out);

/// The solution at each vertex: y of (lambda (Dm - Dn B Dn) + diag(S w)) y = S (w t), with B the
/// blur and S the splat. `target` and `weights` hold one value per pixel; weights are positive.
FloatMatrix SolveAtVertices(FastBilateralSolver& solver, const u16* target, const f64* weights);

/// The same solution at each pixel.
void Fbs_Solver_Solve(FastBilateralSolver& solver, FloatMatrix& out, const u16* target,
                      const f64* weights);

/// A target in the solver's units.
inline f64 ScaledTarget(u16 target, f64 scale) { return target * (1 / scale); }

}  // namespace rq
