#include "refinement/solver/bilateral_solver.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <utility>
#include <vector>

#include "refinement/solver/conjugate_gradient.h"
#include "refinement/solver/vertex_loop.h"

namespace rq {
namespace {

constexpr u32 kBistochasticSteps = 10;

/// Writes the row of a vertex at `start` of the storage, which has room for it, in ascending order
/// of column. Returns its number of entries.
u32 WriteSmoothnessRow(const FastBilateralSolver& solver, u32 vertex, u32 start,
                       SparseMatrixF& rows) {
  // A missing neighbour is written and then overwritten, which is cheaper than a branch.
  std::array<u32, 2 * kGridAxes + 1> columns;
  u32 count = 0;
  const auto list = [&](u32 column) {
    columns[count] = column;
    count += u32{column != kNoVertex};
  };
  const auto& neighbours = solver.grid->neighbours[vertex];
  for (int axis = kGridAxes - 1; axis >= 0; --axis) list(neighbours[axis].below);
  const u32 diagonal = count;
  list(vertex);
  for (const AxisNeighbours& axis : neighbours) list(axis.above);

  u32* indices = &rows.storage.indices[start];
  f32* values = &rows.storage.values[start];
  const f32 n = solver.dn[vertex];
  for (u32 i = 0; i < count; ++i) {
    indices[i] = columns[i];
    values[i] = -(n * solver.dn[columns[i]]);
  }
  values[diagonal] = solver.dm[vertex] - n * (n * kBlurCentreWeight);
  return count;
}

/// Gives the conjugate gradient lambda times the smoothness, plus the vertices' weights on the
/// floored diagonal: what `Fbs_Pcg_Compute` would, with the diagonal inverted as it is floored.
void TakeSystemMatrix(PcgSolver& pcg, const FastBilateralSolver& solver,
                      const FloatMatrix& weights) {
  SparseMatrixF system;
  Fbs_Solver_SmoothnessMatrix(solver, &system);
  system.ScaleInt(static_cast<i32>(solver.params.lambda));
  const auto floor = static_cast<f32>(solver.params.diagMin);
  pcg.inverseDiagonal.Resize(system.outerSize, 1);
  ForEachVertex(system.outerSize, [&](u32 k) {
    f32& diagonal = system.Stored(k, k);
    diagonal = std::max(diagonal + weights[k], floor);
    pcg.inverseDiagonal[k] = InverseDiagonal(diagonal);
  });
  Fbs_Pcg_Analyze(pcg, std::move(system));
}

}  // namespace

void Fbs_Solver_Create(FastBilateralSolver& solver, const BilateralGrid* grid,
                       const FbsParams* params) {
  solver = {grid, *params, {}, {}};
}

void Fbs_Bistochastize(FastBilateralSolver& solver, u32 iterations) {
  // Each chunk of vertices takes all its steps while it is in the cache; a copy of Dn with a 0
  // behind it is then blurred.
  const BilateralGrid& grid = *solver.grid;
  FloatMatrix goals;
  Fbs_Grid_CountPixels(grid, goals);
  solver.dn.Resize(grid.vertexCount, 1);
  Buffer<f32> padded(grid.vertexCount + 1);
  padded[grid.vertexCount] = 0;
  ForEachVertexChunk(grid.vertexCount, [&](u32 first, u32 last) {
    for (u32 vertex = first; vertex < last; ++vertex) {
      goals[vertex] /= BlurOfOnesAt(grid, vertex, 1.0f);
    }
    const Floats dn = solver.dn.Elements().subspan(first, last - first);
    const ConstFloats goal = goals.Elements().subspan(first, last - first);
    std::fill(dn.begin(), dn.end(), 1.0f);
    for (u32 step = 0; step < iterations; ++step) Combine(dn, dn, goal, kGeometricMean);
    std::copy(dn.begin(), dn.end(), &padded[first]);
  });
  solver.dm.Resize(grid.vertexCount, 1);
  ForEachVertex(grid.vertexCount, [&](u32 vertex) {
    solver.dm[vertex] = solver.dn[vertex] * BlurAt(grid, vertex, padded.data());
  });
}

void Fbs_Solver_SmoothnessMatrix(const FastBilateralSolver& solver, SparseMatrixF* out) {
  const BilateralGrid& grid = *solver.grid;
  SparseMatrixF rows = SparseMatrixF::Create(grid.vertexCount, grid.vertexCount, /*rowMajor=*/true);
  // Each chunk of rows counts its entries, and then writes its rows where those of the chunks
  // before it end.
  std::vector<u32> chunkStarts(DivideRoundingUp<u32>(grid.vertexCount, kVertexGrain) + 1);
  ForEachVertexChunk(grid.vertexCount, [&](u32 first, u32 last) {
    u32 entries = 0;
    for (u32 vertex = first; vertex < last; ++vertex) entries += NeighbourCount(grid, vertex) + 1;
    chunkStarts[first / kVertexGrain + 1] = entries;
  });
  std::partial_sum(chunkStarts.begin(), chunkStarts.end(), chunkStarts.begin());
  rows.storage.Resize(chunkStarts.back());
  ForEachVertexChunk(grid.vertexCount, [&](u32 first, u32 last) {
    u32 start = chunkStarts[first / kVertexGrain];
    for (u32 vertex = first; vertex < last; ++vertex) {
      start += WriteSmoothnessRow(solver, vertex, start, rows);
      rows.outerIndex[vertex + 1] = start;
    }
  });
  if (grid.HasKeyZero()) rows.CollapseDuplicates();  // a row may reach it along several axes
  *out = std::move(rows);
}

FloatMatrix SolveVertexSystem(FastBilateralSolver& solver, const FloatMatrix& weights,
                              const FloatMatrix& weightedTargets) {
  Fbs_Bistochastize(solver, kBistochasticSteps);
  PcgSolver pcg;
  pcg.maxIterations = solver.params.maxIterations;
  pcg.tolerance = solver.params.tolerance;
  TakeSystemMatrix(pcg, solver, weights);

  FloatMatrix solution;  // each vertex starts at its mean target
  solution.Resize(weights.Rows(), 1);
  ForEachVertex(weights.Rows(),
                [&](u32 vertex) { solution[vertex] = weightedTargets[vertex] / weights[vertex]; });
  Fbs_Pcg_Solve(pcg, weightedTargets, solution);
  return solution;
}

}  // namespace rq
