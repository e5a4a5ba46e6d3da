// Building the bilateral grid: the distinct colours of each tile are its vertices, a radix sort
// puts them in order of key, and a merge of the keys with themselves finds the neighbours.

#include <algorithm>
#include <bit>
#include <numeric>
#include <utility>
#include <vector>

#include "base/arithmetic.h"
#include "base/plane.h"
#include "refinement/solver/bilateral_grid.h"
#include "refinement/solver/vertex_loop.h"

namespace rq {
namespace {

constexpr u32 kLargestSample = 255;

/// How many keys a search looks at together.
constexpr u32 kKeysAtOnce = 4;

using SampleTable = std::array<u32, kLargestSample + 1>;

/// A vertex before it has a number.
struct Occupied {
  u32 colour;    ///< the three colour digits of its key
  u32 position;  ///< the two spatial digits
  u32 slot;
};

std::array<u32, kGridAxes> LargestCoordinates(u32 width, u32 height, u32 cell, u32 lumaDivisor,
                                              u32 chromaDivisor) {
  const u32 chroma = DivideOrZero(kLargestSample, chromaDivisor);
  return {DivideOrZero(std::max(width, 1u) - 1, cell), DivideOrZero(std::max(height, 1u) - 1, cell),
          DivideOrZero(kLargestSample, lumaDivisor), chroma, chroma};
}

/// What each sample of a colour plane adds to the colour digits of a key.
SampleTable ColourDigits(const BilateralGrid& grid, GridAxis axis, u32 divisor) {
  const auto weight = static_cast<u32>(grid.strides[axis] / grid.strides[kGridLuma]);
  SampleTable digits;
  for (u32 i = 0; i < digits.size(); ++i) digits[i] = DivideOrZero(i, divisor) * weight;
  return digits;
}

Buffer<u32> QuantiseColours(const BilateralGrid& grid, const u8* guide, u32 lumaDivisor,
                            u32 chromaDivisor) {
  constexpr int kPixelGrain = 8192;
  const SampleTable luma = ColourDigits(grid, kGridLuma, lumaDivisor);
  const SampleTable cb = ColourDigits(grid, kGridCb, chromaDivisor);
  const SampleTable cr = ColourDigits(grid, kGridCr, chromaDivisor);
  const size_t pixels = grid.PixelCount();
  Buffer<u32> colours(pixels);
  ParallelChunks(0, static_cast<int>(pixels), kPixelGrain, [&](size_t first, size_t last) {
    for (size_t i = first; i < last; ++i) {
      colours[i] = luma[guide[i]] + cb[guide[pixels + i]] + cr[guide[2 * pixels + i]];
    }
  });
  return colours;
}

/// Appends the distinct colours of a tile to its band's list, and replaces each pixel's colour by
/// its place in that list. `table`, of a power of two entries, is room for a hash table of places.
void ListTileColours(std::vector<Occupied>& found, Plane<u32> tile, u32 position,
                     std::span<u32> table) {
  constexpr u32 kGoldenRatio = 0x9E3779B1;
  const int shift = std::countl_zero(static_cast<u32>(table.size() - 1));
  std::fill(table.begin(), table.end(), kNoVertex);
  for (int y = 0; y < tile.height; ++y) {
    for (u32& pixel : std::span(tile.Row(y), tile.width)) {
      const u32 colour = pixel;
      size_t entry = colour * kGoldenRatio >> shift;
      while (table[entry] != kNoVertex && found[table[entry]].colour != colour) {
        entry = (entry + 1) & (table.size() - 1);
      }
      if (table[entry] == kNoVertex) {
        table[entry] = static_cast<u32>(found.size());
        found.push_back({colour, position, table[entry]});
      }
      pixel = table[entry];
    }
  }
}

/// Cuts the grid into bands, turns the colours in `pixelSlot` into slots, and returns the vertices
/// of each band, tile by tile.
std::vector<std::vector<Occupied>> ListBandVertices(BilateralGrid& grid, u32 cell) {
  constexpr size_t kTableSparseness = 4;
  const Plane<u32> pixels{grid.pixelSlot.data(), static_cast<int>(grid.width),
                          static_cast<int>(grid.height)};
  const u32 longerSide = std::max(grid.width, grid.height);
  const auto side = static_cast<int>(cell == 0 ? longerSide : std::min(cell, longerSide));
  const size_t tableSize = std::bit_ceil(
      kTableSparseness * Area(std::min(side, pixels.width), std::min(side, pixels.height)));
  ThreadScratch<u32> tables(tableSize);
  grid.bands.resize(DivideRoundingUp(pixels.height, side));
  std::vector<std::vector<Occupied>> lists(grid.bands.size());
  ParallelChunks(0, pixels.height, side, [&](int top, int bottom) {
    std::vector<Occupied> found;
    auto position = static_cast<u32>(top / side * grid.strides[kGridY]);
    for (int left = 0; left < pixels.width; left += side) {
      const Plane<u32> tile =
          pixels.Window(left, top, std::min(side, pixels.width - left), bottom - top);
      ListTileColours(found, tile, position++, {tables.Mine(), tableSize});
    }
    grid.bands[top / side] = {.firstPixel = Area(pixels.width, top),
                              .endPixel = Area(pixels.width, bottom),
                              .slotCount = static_cast<u32>(found.size())};
    lists[top / side] = std::move(found);
  });
  return lists;
}

/// The vertices of all bands in one list, which is in order of position.
Buffer<Occupied> JoinBands(BilateralGrid& grid, const std::vector<std::vector<Occupied>>& lists) {
  grid.vertexCount = 0;
  for (GridBand& band : grid.bands) {
    band.firstSlot = grid.vertexCount;
    grid.vertexCount += band.slotCount;
  }
  Buffer<Occupied> vertices(grid.vertexCount);
  ParallelFor(0, static_cast<int>(lists.size()), [&](int band) {
    for (Occupied vertex : lists[band]) {
      vertex.slot += grid.bands[band].firstSlot;
      vertices[vertex.slot] = vertex;
    }
  });
  return vertices;
}

/// Keeps the order of equal colours. Each chunk of vertices counts its digits and then moves its
/// vertices to the places that the chunks before it leave free, so that any number of threads
/// gives the order of one.
void SortByColour(Buffer<Occupied>& vertices) {
  constexpr int kDigitBits = 9;
  constexpr u32 kDigitValues = 1 << kDigitBits;
  using Counts = std::array<u32, kDigitValues>;
  const auto count = static_cast<u32>(vertices.size());
  Buffer<Occupied> sorted(count);
  Buffer<Counts> next(DivideRoundingUp<u32>(count, kVertexGrain));  // per chunk
  u32 usedBits = 0;
  for (const Occupied& vertex : vertices) usedBits |= vertex.colour;
  for (int shift = 0; usedBits >> shift != 0; shift += kDigitBits) {
    const auto digit = [shift](const Occupied& v) { return (v.colour >> shift) % kDigitValues; };
    ForEachVertexChunk(count, [&](u32 first, u32 last) {
      Counts& counts = next[first / kVertexGrain];
      counts.fill(0);
      for (u32 i = first; i < last; ++i) ++counts[digit(vertices[i])];
    });
    Counts place{};
    for (const Counts& counts : next) {
      for (u32 value = 0; value < kDigitValues; ++value) place[value] += counts[value];
    }
    std::exclusive_scan(place.begin(), place.end(), place.begin(), 0u);
    for (Counts& counts : next) {
      for (u32 value = 0; value < kDigitValues; ++value) {
        place[value] += std::exchange(counts[value], place[value]);
      }
    }
    ForEachVertexChunk(count, [&](u32 first, u32 last) {
      Counts& counts = next[first / kVertexGrain];
      for (u32 i = first; i < last; ++i) sorted[counts[digit(vertices[i])]++] = vertices[i];
    });
    std::swap(vertices, sorted);
  }
}

/// Numbers the vertices, and returns their keys followed by `kKeysAtOnce` that are larger than any.
Buffer<u64> NumberVertices(BilateralGrid& grid, Buffer<Occupied> vertices) {
  SortByColour(vertices);
  Buffer<u64> keys(grid.vertexCount + kKeysAtOnce);
  grid.slotVertex = Buffer<u32>(grid.vertexCount);
  ForEachVertex(grid.vertexCount, [&](u32 vertex) {
    keys[vertex] = vertices[vertex].colour * grid.strides[kGridLuma] + vertices[vertex].position;
    grid.slotVertex[vertices[vertex].slot] = vertex;
  });
  std::fill_n(&keys[grid.vertexCount], kKeysAtOnce, ~u64{0});
  return keys;
}

/// The vertex of `key`, if any. The search starts at `cursor` and leaves it at the first key that
/// is not smaller. Counting smaller keys spares a branch that no predictor gets right.
u32 FindFrom(u32& cursor, const u64* keys, u64 key) {
  while (keys[cursor + kKeysAtOnce - 1] < key) cursor += kKeysAtOnce;
  const u64* next = keys + cursor;
  for (u32 i = 0; i + 1 < kKeysAtOnce; ++i) cursor += u32{next[i] < key};
  return keys[cursor] == key ? cursor : kNoVertex;
}

/// The neighbours' keys ascend with the vertices, so each of the ten searches only moves forward.
void LinkNeighbours(BilateralGrid& grid, const Buffer<u64>& keys) {
  const std::array<u64, kGridAxes> strides = grid.strides;
  const auto keyBelow = [&](u64 key, int axis) { return key - std::min(key, strides[axis]); };
  const auto firstFrom = [&](u64 key) {
    return static_cast<u32>(std::lower_bound(keys.begin(), keys.end(), key) - keys.begin());
  };
  grid.neighbours = decltype(grid.neighbours)(grid.vertexCount);
  ForEachVertexChunk(grid.vertexCount, [&](u32 first, u32 last) {
    std::array<AxisNeighbours, kGridAxes> cursors;
    for (int axis = 0; axis < kGridAxes; ++axis) {
      cursors[axis] = {firstFrom(keyBelow(keys[first], axis)),
                       firstFrom(keys[first] + strides[axis])};
    }
    for (u32 vertex = first; vertex < last; ++vertex) {
      for (int axis = 0; axis < kGridAxes; ++axis) {
        grid.neighbours[vertex][axis] = {
            FindFrom(cursors[axis].below, keys.data(), keyBelow(keys[vertex], axis)),
            FindFrom(cursors[axis].above, keys.data(), keys[vertex] + strides[axis])};
      }
    }
  });
}

}  // namespace

void Fbs_Grid_Build(BilateralGrid& grid, const u8* guide, u32 width, u32 height, u32 cell,
                    u32 lumaDivisor, u32 chromaDivisor) {
  grid = {};
  grid.width = width;
  grid.height = height;
  grid.strides = KeyStrides(LargestCoordinates(width, height, cell, lumaDivisor, chromaDivisor));
  Fbs_Grid_KeyWeights(grid);
  FindVertices(grid, QuantiseColours(grid, guide, lumaDivisor, chromaDivisor), cell);
}

void Fbs_Grid_KeyWeights(BilateralGrid& grid) {
  grid.keyWeights.Resize(kGridAxes, 1);
  std::copy(grid.strides.begin(), grid.strides.end(), grid.keyWeights.Elements().begin());
}

void FindVertices(BilateralGrid& grid, Buffer<u32> colours, u32 cell) {
  if (grid.PixelCount() == 0) return;
  grid.pixelSlot = std::move(colours);
  Buffer<Occupied> vertices = JoinBands(grid, ListBandVertices(grid, cell));
  const Buffer<u64> keys = NumberVertices(grid, std::move(vertices));
  LinkNeighbours(grid, keys);
}

}  // namespace rq
