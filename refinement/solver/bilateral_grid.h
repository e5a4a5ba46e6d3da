// The simplified bilateral grid (Barron et al. 2015): the occupied vertices of a lattice over
// position and colour, and the splat, blur and slice that carry values to, within and from it.
#pragma once

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "base/buffer.h"
#include "base/parallel.h"
#include "refinement/solver/float_matrix.h"

namespace rq {

/// The axes of the lattice, from the lowest digit of a key to the highest.
enum GridAxis { kGridX, kGridY, kGridLuma, kGridCb, kGridCr, kGridAxes };

/// The blur is [1 2 1] along each axis, so a vertex weighs twice per axis.
inline constexpr int kBlurCentreWeight = 2 * kGridAxes;

inline constexpr u32 kKeyBase = 64;
inline constexpr u32 kNoVertex = ~u32{0};

/// The vertices one step down and one step up an axis, or `kNoVertex`.
struct AxisNeighbours {
  u32 below;
  u32 above;
};

/// What one step along each axis adds to a key, when the coordinates go up to `largest`. A widened
/// digit has a spare value, so that no step carries out of it.
constexpr std::array<u64, kGridAxes> KeyStrides(const std::array<u32, kGridAxes>& largest) {
  std::array<u64, kGridAxes> strides{1};
  for (int axis = 0; axis + 1 < kGridAxes; ++axis) {
    strides[axis + 1] = strides[axis] * (largest[axis] < kKeyBase ? kKeyBase : largest[axis] + 2);
  }
  return strides;
}

/// One row of tiles. No vertex belongs to two bands, so bands can be splatted side by side.
struct GridBand {
  size_t firstPixel = 0;
  size_t endPixel = 0;
  u32 firstSlot = 0;  ///< where its vertices start in `BilateralGrid::slotVertex`
  u32 slotCount = 0;
};

/// A key holds a vertex's coordinates as digits of base 64; an axis that needs more gets a wider
/// digit. Vertices are numbered in ascending order of key.
///
/// Neighbours are found by key alone. A step off the end of a base-64 digit therefore carries into
/// the next digit, and a step below key 0 stops there: if vertex 0 has that key, it lies `below`
/// every vertex whose key is smaller than the axis's stride, itself included.
struct BilateralGrid {
  u32 width = 0;
  u32 height = 0;
  u32 vertexCount = 0;
  std::array<u64, kGridAxes> strides = KeyStrides({});
  FloatMatrix keyWeights;  ///< the strides as a column

  std::vector<GridBand> bands;
  Buffer<u32> pixelSlot;   ///< per pixel, which of its band's vertices it belongs to
  Buffer<u32> slotVertex;  ///< the vertices of each band in turn
  Buffer<std::array<AxisNeighbours, kGridAxes>> neighbours;  ///< per vertex

  u32 PixelCount() const { return width * height; }

  /// Whether vertex 0 has key 0. Otherwise all neighbourhood is mutual.
  bool HasKeyZero() const { return vertexCount > 0 && neighbours[0][kGridX].below == 0; }
};

/// Builds the grid of a planar Y, Cb, Cr guide. A pixel's coordinates are its position divided by
/// `cell` and its colour divided by the divisors; a divisor of 0 collapses its axes.
void Fbs_Grid_Build(BilateralGrid& grid, const u8* guide, u32 width, u32 height, u32 cell,
                    u32 lumaDivisor, u32 chromaDivisor);

/// Sets `keyWeights` from the strides.
void Fbs_Grid_KeyWeights(BilateralGrid& grid);

/// Finds the vertices and their neighbours, for a grid whose size and strides are set. `colours`
/// holds each pixel's key without its two spatial digits, and becomes `pixelSlot`.
void FindVertices(BilateralGrid& grid, Buffer<u32> colours, u32 cell);

/// Calls `store(vertex, sum)` with the sum of `valueOf(pixel)` over each vertex's pixels, added in
/// pixel order.
template <typename ValueOf, typename Store>
void SplatPixels(const BilateralGrid& grid, const ValueOf& valueOf, const Store& store) {
  using Sum = decltype(valueOf(size_t{}));
  Buffer<Sum> slotSums(grid.vertexCount);  // by slot, so that threads share no cache lines
  ParallelFor(0, static_cast<int>(grid.bands.size()), [&](int index) {
    const GridBand band = grid.bands[index];
    const u32* vertices = &grid.slotVertex[band.firstSlot];
    Sum* sums = &slotSums[band.firstSlot];
    std::fill_n(sums, band.slotCount, Sum{});
    for (size_t i = band.firstPixel; i < band.endPixel; ++i) sums[grid.pixelSlot[i]] += valueOf(i);
    for (u32 slot = 0; slot < band.slotCount; ++slot) store(vertices[slot], sums[slot]);
  });
}

/// Calls `store(pixel, value)` with `valueOf(vertex)` of each pixel's vertex.
template <typename ValueOf, typename Store>
void SlicePixels(const BilateralGrid& grid, const ValueOf& valueOf, const Store& store) {
  using Value = decltype(valueOf(u32{}));
  Buffer<Value> slotValues(grid.vertexCount);
  ParallelFor(0, static_cast<int>(grid.bands.size()), [&](int index) {
    const GridBand band = grid.bands[index];
    const u32* vertices = &grid.slotVertex[band.firstSlot];
    Value* values = &slotValues[band.firstSlot];
    for (u32 slot = 0; slot < band.slotCount; ++slot) values[slot] = valueOf(vertices[slot]);
    for (size_t i = band.firstPixel; i < band.endPixel; ++i) store(i, values[grid.pixelSlot[i]]);
  });
}

// Matrices have one row per vertex; an `out` is given its shape.

/// Each vertex gets the number of its pixels.
void Fbs_Grid_CountPixels(const BilateralGrid& grid, FloatMatrix& out);

/// Each vertex gets 10 times its own value plus those of its neighbours. `out` is not `in`.
void Fbs_Grid_Blur(const BilateralGrid& grid, FloatMatrix& out, const FloatMatrix& in);

/// Each value is multiplied by 10 and raised by the number of its vertex's neighbours: for a
/// vector of ones, its blur.
void Fbs_Grid_BlurOnes(const BilateralGrid& grid, FloatMatrix& values);

/// The number of neighbours of a vertex.
inline u32 NeighbourCount(const BilateralGrid& grid, u32 vertex) {
  u32 count = 0;
  for (const AxisNeighbours& axis : grid.neighbours[vertex]) {
    count += u32{axis.below != kNoVertex} + u32{axis.above != kNoVertex};
  }
  return count;
}

/// The blur at a vertex of `values`, which hold a 0 behind the last vertex's value: it stands in
/// for missing neighbours, which no branch could predict.
inline f32 BlurAt(const BilateralGrid& grid, u32 vertex, const f32* values) {
  const auto valueOf = [&](u32 other) { return values[std::min(other, grid.vertexCount)]; };
  f32 sum = values[vertex] * kBlurCentreWeight;
  for (const AxisNeighbours& axis : grid.neighbours[vertex]) {
    sum += valueOf(axis.below) + valueOf(axis.above);
  }
  return sum;
}

/// What `Fbs_Grid_BlurOnes` makes of the value at a vertex.
inline f32 BlurOfOnesAt(const BilateralGrid& grid, u32 vertex, f32 value) {
  return value * kBlurCentreWeight + static_cast<f32>(NeighbourCount(grid, vertex));
}

}  // namespace rq
