#include "refinement/variants/grid_operators.h"

namespace rq {
namespace {

/// The neighbours on one side. They ascend with the vertices, so they arrive in storage order.
SparsePattern SidePattern(const BilateralGrid& grid, int axis, u32 AxisNeighbours::*side) {
  SparsePattern pattern = SparsePattern::Create(grid.vertexCount, grid.vertexCount, false);
  for (u32 vertex = 0; vertex < grid.vertexCount; ++vertex) {
    const u32 neighbour = grid.neighbours[vertex][axis].*side;
    if (neighbour != kNoVertex) pattern.PushBack(neighbour, vertex);
  }
  pattern.FinishOuterIndex();
  return pattern;
}

}  // namespace

void Fbs_Grid_Init(BilateralGrid& grid) { grid = {}; }

void Fbs_Grid_Destroy(BilateralGrid& grid) { Fbs_Grid_Init(grid); }

FloatMatrix Fbs_Grid_KeyWeights(const BilateralGrid& grid) {
  FloatMatrix weights = FloatMatrix::Create(kGridAxes, 1);
  for (int axis = 0; axis < kGridAxes; ++axis) weights[axis] = static_cast<f32>(grid.strides[axis]);
  return weights;
}

void Fbs_Grid_Keys(const BilateralGrid& grid, FloatMatrix& out, const FloatMatrix& coordinates) {
  const FloatMatrix weights = Fbs_Grid_KeyWeights(grid);
  out.Resize(coordinates.Rows(), 1);
  for (u32 point = 0; point < coordinates.Rows(); ++point) {
    f64 key = 0;
    for (int axis = 0; axis < kGridAxes; ++axis)
      key += f64{weights[axis]} * coordinates(point, axis);
    out[point] = static_cast<f32>(key);
  }
}

void Fbs_Grid_Splat(const BilateralGrid& grid, FloatMatrix& out, const FloatMatrix& in) {
  out.Resize(grid.vertexCount, in.Cols());
  for (u32 col = 0; col < in.Cols(); ++col) {
    const auto valueOf = [&](size_t pixel) { return in.Column(col)[pixel]; };
    SplatPixels(grid, valueOf, [&](u32 vertex, f32 sum) { out(vertex, col) = sum; });
  }
}

void Fbs_Grid_SplatF64(const BilateralGrid& grid, FloatMatrix& out, const f64* in) {
  Fbs_Grid_Splat(grid, out, FloatMatrix::CreateFromF64(in, grid.PixelCount(), 1));
}

void Fbs_Grid_Slice(const BilateralGrid& grid, FloatMatrix& out, const FloatMatrix& in) {
  out.Resize(grid.PixelCount(), in.Cols());
  for (u32 col = 0; col < in.Cols(); ++col) {
    const auto valueOf = [&](u32 vertex) { return in(vertex, col); };
    SlicePixels(grid, valueOf, [&](size_t pixel, f32 value) { out.Column(col)[pixel] = value; });
  }
}

void Fbs_Grid_CountPixelsMulti(const BilateralGrid& grid, FloatMatrix& out) {
  FloatMatrix ones = FloatMatrix::Create(grid.PixelCount(), out.Cols());
  ones.SetOnes();
  Fbs_Grid_Splat(grid, out, ones);
}

void Fbs_Grid_BlurCounts(const BilateralGrid& grid, FloatMatrix& out, const FloatMatrix& in) {
  out = in;
  Fbs_Grid_BlurOnes(grid, out);
}

SparsePattern BlurPattern(const BilateralGrid& grid, int axis) {
  SparsePattern pattern = SidePattern(grid, axis, &AxisNeighbours::below);
  pattern.Add(SidePattern(grid, axis, &AxisNeighbours::above));
  return pattern;
}

void Fbs_Grid_BlurSparse(const BilateralGrid& grid, SparseMatrixF& out,
                         const SparseMatrixF& diagonal) {
  out = diagonal;
  out.ScaleInt(kBlurCentreWeight);
  for (int axis = 0; axis < kGridAxes; ++axis) {
    SparseMatrixF alongAxis;
    BlurPattern(grid, axis).ScaleColumns(alongAxis, diagonal);
    out.Add(alongAxis);
  }
}

}  // namespace rq
