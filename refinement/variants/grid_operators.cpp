/*
 * Moves values between pixels and the occupied cells, or vertices, of a bilateral grid. Splatting
 * sums pixels into vertices, blurring mixes neighbouring vertices, and slicing copies vertex
 * values back to pixels. All of them rely on the vertices found from the pixels' coordinates, and
 * the blur also on the neighbours, so the grid must be built before they run.
 */
#include "refinement/variants/grid_operators.h"

#include <utility>

namespace rq {
namespace {

/// The neighbours on one side. They ascend with the vertices, so they arrive in storage order.
SparsePattern SidePattern(const BilateralGrid& grid, int axis, u32 AxisNeighbours::*side) {
  SparsePattern pattern = SparsePattern::Create(grid.vertexCount, grid.vertexCount, false);
  for (u32 vertex = 0; vertex < grid.vertexCount; ++vertex) {
    const u32 neighbour = grid.neighbours[vertex][axis].*side;
    // The entry lies in the neighbour's row and the vertex's column. A vertex with no neighbour on
    // this side leaves its column empty.
    if (neighbour != kNoVertex) pattern.PushBack(neighbour, vertex);
  }
  pattern.FinishOuterIndex();
  return pattern;
}

}  // namespace

void Fbs_Grid_Init(BilateralGrid& grid) { grid = {}; }

void Fbs_Grid_Destroy(BilateralGrid& grid) { Fbs_Grid_Init(grid); }

void Fbs_Grid_BuildPatterns(BilateralGrid& grid, const u8* coordinates, u32* keys, u32 cell) {
  std::array<u32, kGridAxes> largest{};
  // Coordinates are interleaved, so i % kGridAxes is the axis. The strides depend on the maxima
  // over all pixels, hence a pass of its own before any key is formed.
  for (size_t i = 0; i < Area(grid.PixelCount(), kGridAxes); ++i) {
    largest[i % kGridAxes] = std::max<u32>(largest[i % kGridAxes], coordinates[i]);
  }
  grid.strides = KeyStrides(largest);

  Buffer<u32> colours(grid.PixelCount());
  for (u32& colour : colours) {
    u64 key = 0;
    for (const u64 stride : grid.strides) key += *coordinates++ * stride;
    // Dividing by luma's stride removes the tile's part of the key and leaves the colour. If the
    // strides began 1, 10, 100, tile (3, 2) with luma 4 and no chroma would give 423, and so 4.
    colour = static_cast<u32>(key / grid.strides[kGridLuma]);
  }
  FindVertices(grid, std::move(colours), cell);
  // Slicing each vertex's own index hands every pixel the index of its vertex. What `keys` held
  // before is not read.
  SlicePixels(
      grid, [](u32 vertex) { return vertex; }, [=](size_t i, u32 vertex) { keys[i] = vertex; });
}

void Fbs_Grid_Keys(const BilateralGrid& grid, FloatMatrix& out, const FloatMatrix& coordinates) {
  out.Resize(coordinates.Rows(), 1);
  for (u32 point = 0; point < coordinates.Rows(); ++point) {
    f64 key = 0;
    for (int axis = 0; axis < kGridAxes; ++axis)
      key += f64{grid.keyWeights[axis]} * coordinates(point, axis);
    // The sum is exact enough in f64, but f32 holds whole numbers without gaps only up to 2^24:
    // 16777217 becomes 16777216, so large keys can coincide.
    out[point] = static_cast<f32>(key);
  }
}

void Fbs_Grid_Splat(const BilateralGrid& grid, FloatMatrix& out, const FloatMatrix& in) {
  // `out` must be another matrix than `in`, because it is reshaped before `in` is read.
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
  // The column count is read from `out` before the splat reshapes it, so the caller has to set it.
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
    // Multiplying by a diagonal matrix from the right scales columns, so a neighbour's entry takes
    // the diagonal value of its column. `diagonal` is still read here after `out` was scaled, so
    // the two must be different matrices.
    BlurPattern(grid, axis).ScaleColumns(alongAxis, diagonal);
    out.Add(alongAxis);
  }
}

}  // namespace rq
