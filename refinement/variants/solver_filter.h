// The bilateral solver as a general filter of 16-bit images with any weights, and the single steps
// of solver and conjugate gradient that a frame does not take.
#pragma once

#include "refinement/solver/bilateral_solver.h"
#include "refinement/solver/conjugate_gradient.h"
#include "refinement/solver/disparity_refine.h"

namespace rq {

/// Replaces `target` by the solution for it, guided by a planar Y, Cb, Cr image; weights are
/// positive. The solution is rounded or, with `smooth`, passed through the domain-transform filter
/// and truncated. Either way it is limited to 16 bits.
void Fbs_Filter16u(u16* target, const u8* guide, const f64* weights, u32 width, u32 height,
                   bool smooth, GridDivisors divisors, u32 cell, const FbsParams* params);

/// The solution at each pixel, in the solver's units.
void Fbs_Solver_Solve(FastBilateralSolver& solver, FloatMatrix& out, const u16* target,
                      const f64* weights);

/// out[i] = target[i] / scale.
void Fbs_Target_ToF64(f64* out, const u16* target, i32 count, f64 scale);

/// Both leave a solver with the default settings and no grid.
void Fbs_Solver_CreateDefault(FastBilateralSolver& solver);
void Fbs_Solver_Destroy(FastBilateralSolver& solver);

/// Both leave a conjugate gradient without matrix or preconditioner.
void Fbs_Pcg_Init(PcgSolver& pcg);
void Fbs_Pcg_Destroy(PcgSolver& pcg);

/// z = r divided by the matrix's diagonal.
void Fbs_Pcg_Precondition(const PcgSolver& pcg, FloatMatrix& z, const FloatMatrix& r);

}  // namespace rq
