// Edge-aware refinement of a disparity map with the fast bilateral solver.
#pragma once

#include "base/types.h"

namespace rq {

/// How many levels of luma and of chroma share a vertex of the bilateral grid.
struct GridDivisors {
  u32 luma;
  u32 chroma;
};

struct SolverSettings {
  u32 lambda;         ///< the weight of smoothness against the targets
  u32 maxIterations;  ///< of the conjugate gradient
};

/// Refines `disparity` in place, guided by the planar Y, Cb, Cr image `guide`; `rgbGuide` is not
/// read. A pixel pulls with weight `confidence` / 7, and hardly at all when that is 0 or 255.
/// `kDispNone` stays, and no pixel rises above the largest value that went in. `cell` is the side
/// of the grid's tiles; `tolerance` the relative residual at which the solver stops.
void Fbs_DisparityRefine(const u8* guide, const u8* rgbGuide, u16* disparity, const u8* confidence,
                         u32 width, u32 height, GridDivisors divisors, u32 cell,
                         SolverSettings settings, f64 tolerance);

/// The solver's weight for a level of match confidence.
f64 ConfidenceWeight(u8 confidence);

}  // namespace rq
