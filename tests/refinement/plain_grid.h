// The bilateral grid by its definition, to test the real one against.
#pragma once

#include <array>
#include <map>
#include <vector>

#include "base/arithmetic.h"
#include "refinement/solver/bilateral_grid.h"
#include "refinement/solver/disparity_refine.h"
#include "tests/support/random.h"

namespace rq::test {

/// A guide of random samples from `darkest` to `brightest`, and how to quantise it.
struct GridCase {
  u32 width;
  u32 height;
  u32 cell;
  GridDivisors divisors;
  int darkest;
  int brightest;
  // Each digit of a key has to stay below this base, or different cells could share a key.
  i64 keyBase = 64;

  size_t Pixels() const { return Area(width, height); }
  // Starts a new generator on every call, because Build() and PlainGrid each ask for the guide and
  // have to get the same samples.
  std::vector<u8> Guide() const { return Random().Samples<u8>(3 * Pixels(), darkest, brightest); }

  BilateralGrid Build() const {
    BilateralGrid grid;
    Fbs_Grid_Build(grid, Guide().data(), width, height, cell, divisors.luma, divisors.chroma);
    return grid;
  }
};

// Finds vertices through a sorted map of keys, and neighbours by looking up keys one step away
// along each axis.
struct PlainGrid {
  std::vector<u32> pixelVertex;
  std::vector<std::vector<u32>> neighbours;  ///< per vertex; one may be listed several times

  explicit PlainGrid(const GridCase& c) {
    const std::vector<u8> guide = c.Guide();
    std::vector<i64> keys(c.Pixels());
    std::map<i64, u32> vertices;
    for (u32 i = 0; i < keys.size(); ++i) {
      for (const u32 digit :
           {DivideOrZero<u32>(guide[2 * keys.size() + i], c.divisors.chroma),
            DivideOrZero<u32>(guide[keys.size() + i], c.divisors.chroma),
            DivideOrZero<u32>(guide[i], c.divisors.luma), DivideOrZero(i / c.width, c.cell),
            DivideOrZero(i % c.width, c.cell)}) {
        // The digits go in from the third plane down to the column, so the column ends up lowest.
        // With base 64, column cell 3 in row cell 2 adds 2 * 64 + 3 = 131.
        keys[i] = keys[i] * c.keyBase + digit;
      }
      vertices[keys[i]] = 0;
    }
    u32 count = 0;
    // Vertices are numbered by ascending key, and a comparison of vertex indices relies on that
    // order.
    for (auto& vertex : vertices) vertex.second = count++;
    for (const i64 key : keys) pixelVertex.push_back(vertices[key]);

    neighbours.resize(count);
    for (const auto& [key, vertex] : vertices) {
      for (i64 axis = 0, stride = 1; axis < kGridAxes; ++axis, stride *= c.keyBase) {
        // A step below zero is clamped to key 0. Key 0 therefore lists itself once per axis, which
        // adds to its weight in Blur().
        for (const i64 next : {std::max<i64>(key - stride, 0), key + stride}) {
          if (vertices.contains(next)) neighbours[vertex].push_back(vertices[next]);
        }
      }
    }
  }

  template <typename T>
  std::vector<f64> Splat(const std::vector<T>& values) const {
    std::vector<f64> sums(neighbours.size());
    // Sums without dividing by the number of pixels, so a crowded vertex weighs more.
    for (size_t i = 0; i < values.size(); ++i) sums[pixelVertex[i]] += values[i];
    return sums;
  }

  std::vector<f64> Blur(const std::vector<f64>& values) const {
    std::vector<f64> blurred;
    for (size_t vertex = 0; vertex < values.size(); ++vertex) {
      blurred.push_back(10 * values[vertex]);
      // Reads only the input, never a blurred value. A vertex of 3 whose neighbours hold 1 and 2
      // gives 30 + 3 = 33.
      for (const u32 neighbour : neighbours[vertex]) blurred.back() += values[neighbour];
    }
    return blurred;
  }
};

}  // namespace rq::test
