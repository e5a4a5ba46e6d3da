#include "refinement/variants/solver_filter.h"

#include <algorithm>

#include "base/arithmetic.h"
#include "base/buffer.h"
#include "image/ycbcr.h"
#include "refinement/solver/domain_transform.h"
#include "refinement/variants/grid_operators.h"
#include "refinement/variants/solver_inputs.h"

namespace rq {
namespace {

void SmoothAndTruncate(u16* out, Floats solution, const u8* guide, u32 width, u32 height) {
  Buffer<u8> rgb(kRgbChannels * solution.size());
  Fbs_GuideToRgb(rgb.data(), guide, width, height);
  for (f32& value : solution) value = UnscaledSolution(value);
  Dtf_Prepare(rgb.data(), width, height);
  Dtf_Apply(solution.data(), width, height);
  for (const f32 value : solution) *out++ = SaturateCast<u16>(value);
}

}  // namespace

void Fbs_Filter16u(u16* target, const u8* guide, const f64* weights, u32 width, u32 height,
                   bool smooth, GridDivisors divisors, u32 cell, const FbsParams* params) {
  BilateralGrid grid;
  Fbs_Grid_Build(grid, guide, width, height, cell, divisors.luma, divisors.chroma);
  FastBilateralSolver solver;
  Fbs_Solver_Create(solver, &grid, params);
  FloatMatrix solution;
  Fbs_Solver_Solve(solver, solution, target, weights);

  const Floats values = solution.Elements();
  if (smooth) {
    SmoothAndTruncate(target, values, guide, width, height);
  } else {
    std::transform(values.begin(), values.end(), target, RoundedSolution);
  }
}

void Fbs_Solver_Solve(FastBilateralSolver& solver, FloatMatrix& out, const u16* target,
                      const f64* weights) {
  const auto termOf = [=](size_t pixel) { return DataTerm::Of(target[pixel], weights[pixel]); };
  Fbs_Grid_Slice(*solver.grid, out, SolveAtVertices(solver, termOf));
}

void Fbs_Target_ToF64(f64* out, const u16* target, i32 count, f64 scale) {
  for (i32 i = 0; i < count; ++i) out[i] = ScaledTarget(target[i], scale);
}

void Fbs_Solver_CreateDefault(FastBilateralSolver& solver) { solver = {}; }

void Fbs_Solver_Destroy(FastBilateralSolver& solver) { Fbs_Solver_CreateDefault(solver); }

void Fbs_Pcg_Init(PcgSolver& pcg) { pcg = {}; }

void Fbs_Pcg_Destroy(PcgSolver& pcg) { Fbs_Pcg_Init(pcg); }

void Fbs_Pcg_Precondition(const PcgSolver& pcg, FloatMatrix& z, const FloatMatrix& r) {
  pcg.inverseDiagonal.MulElements(z, r);
}

}  // namespace rq
