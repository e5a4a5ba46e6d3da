/*
 * Runs the grid's passes over whole matrices: the pixel count is a splat of ones, and both blurs
 * apply the header's kernels vertex by vertex.
 */
#include "refinement/solver/bilateral_grid.h"

#include "refinement/solver/vertex_loop.h"

namespace rq {

void Fbs_Grid_CountPixels(const BilateralGrid& grid, FloatMatrix& out) {
  out.Resize(grid.vertexCount, 1);
  SplatPixels(
      grid, [](size_t) { return 1u; },
      [&](u32 vertex, u32 count) { out[vertex] = static_cast<f32>(count); });
}

void Fbs_Grid_Blur(const BilateralGrid& grid, FloatMatrix& out, const FloatMatrix& in) {
  out.Resize(grid.vertexCount, in.Cols());
  Buffer<f32> values(grid.vertexCount + 1);
  // BlurAt clamps kNoVertex to vertexCount, so this element must exist and stay 0 while the
  // columns are copied in before it.
  values[grid.vertexCount] = 0;
  for (u32 col = 0; col < in.Cols(); ++col) {
    std::copy_n(in.Column(col).begin(), grid.vertexCount, values.begin());
    const Floats blurred = out.Column(col);
    ForEachVertex(grid.vertexCount,
                  [&](u32 vertex) { blurred[vertex] = BlurAt(grid, vertex, values.data()); });
  }
}

void Fbs_Grid_BlurOnes(const BilateralGrid& grid, FloatMatrix& values) {
  // Can work in place, as a result needs only its own old value: a 1 with 3 neighbours becomes 13.
  ForEachVertex(grid.vertexCount,
                [&](u32 vertex) { values[vertex] = BlurOfOnesAt(grid, vertex, values[vertex]); });
}

}  // namespace rq
