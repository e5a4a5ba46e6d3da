/*
 * Compares the splat, blur and slice operators with a plain reference grid made from the same
 * GridCase. Vertex and pixel numbers serve as input, so a value that lands in the wrong place
 * shows up as a wrong number. The later tests build vertices from given coordinates and pin down
 * how a key packs its digits.
 */
#include <gmock/gmock.h>

#include <numeric>
#include <vector>

#include "refinement/variants/grid_operators.h"
#include "tests/refinement/plain_grid.h"

namespace rq {
namespace {

using test::GridCase;
using testing::ElementsAreArray;

std::vector<f64> Column(const FloatMatrix& matrix, u32 col = 0) {
  return {matrix.Column(col).begin(), matrix.Column(col).end()};
}

std::vector<f64> Iota(size_t count) {
  std::vector<f64> values(count);
  std::iota(values.begin(), values.end(), 0);
  return values;
}

TEST(BilateralGrid, SplatsBlursAndSlicesAsDefined) {
  const GridCase cases[] = {
      {21, 13, 8, {8, 8}, 100, 100},       // one vertex per tile, partial ones included
      {61, 47, 8, {8, 4}, 100, 125},       // several chunks of vertices
      {40, 30, 11, {8, 8}, 0, 255},        // nearly every pixel alone
      {30, 20, 8, {8, 8}, 0, 12},          // steps below key 0 meet that vertex
      {128, 6, 2, {8, 8}, 100, 108},       // column 63 carries into the next row
      {131, 6, 2, {8, 8}, 100, 108, 256},  // a widened digit does not
      {6, 600, 2, {8, 8}, 100, 108, 512}, {9, 9, 8, {1, 2}, 250, 255, 512},
      {9, 9, 0, {0, 8}, 100, 140},        {1, 1, 8, {8, 8}, 0, 0},
  };
  for (const GridCase& c : cases) {
    SCOPED_TRACE(&c - cases);
    const test::PlainGrid plain(c);
    const BilateralGrid grid = c.Build();
    ASSERT_EQ(grid.vertexCount, plain.neighbours.size());

    const std::vector<f64> numbers = Iota(grid.vertexCount);
    const FloatMatrix perVertex = FloatMatrix::CreateFromF64(numbers.data(), grid.vertexCount, 1);
    FloatMatrix out;
    // Slicing the vertex numbers gives each pixel the number of its own vertex, so the order of
    // the vertices has to match as well.
    Fbs_Grid_Slice(grid, out, perVertex);
    EXPECT_THAT(Column(out), ElementsAreArray(plain.pixelVertex));
    Fbs_Grid_Blur(grid, out, perVertex);
    EXPECT_EQ(Column(out), plain.Blur(numbers));
    Fbs_Grid_SplatF64(grid, out, Iota(c.Pixels()).data());
    EXPECT_EQ(Column(out), plain.Splat(Iota(c.Pixels())));

    FloatMatrix ones = perVertex;
    ones.SetOnes();
    Fbs_Grid_BlurCounts(grid, out, ones);
    EXPECT_EQ(Column(out), plain.Blur(Column(ones)));
    // With no rows and two columns, `out` can tell the call just the number of columns. The row
    // count has to come from the grid.
    out.Resize(0, 2);
    Fbs_Grid_CountPixelsMulti(grid, out);
    EXPECT_EQ(Column(out, 1), plain.Splat(std::vector<f64>(c.Pixels(), 1)));
  }
}

TEST(BilateralGrid, IsBuiltFromCoordinatesToo) {
  const u8 coordinates[] = {0, 0, 7, 0, 1, 0, 0, 7, 0, 0, 1, 0, 7, 0, 0, 1, 0, 70, 0, 0};
  BilateralGrid grid;
  grid.width = 4;
  grid.height = 1;
  u32 keys[4];
  Fbs_Grid_BuildPatterns(grid, coordinates, keys, 2);
  // Pixel 0 has a 1 in the last coordinate, which is worth 64^4 in the key. It therefore sorts
  // behind pixel 3, whose third coordinate adds only 70 * 4096.
  EXPECT_THAT(keys, testing::ElementsAre(3, 0, 1, 2));
  EXPECT_EQ(grid.neighbours[0][kGridX].above, 1u);
  EXPECT_EQ(grid.neighbours[0][kGridCr].above, 3u);
}

TEST(BilateralGrid, KeysHaveBase64) {
  BilateralGrid grid = GridCase{1024, 4, 16, {4, 4}, 0, 0}.Build();
  const f64 coordinates[] = {5, 0, 4, 0, 3, 0, 2, 0, 0, 1};
  FloatMatrix keys;
  // The matrix is filled by columns, so its two rows are (5, 4, 3, 2, 0) and (0, 0, 0, 0, 1).
  Fbs_Grid_Keys(grid, keys, FloatMatrix::CreateFromF64(coordinates, 2, kGridAxes));
  EXPECT_EQ(Column(keys), (std::vector<f64>{5 + 4 * 64 + 3 * 4096 + 2 * 262144, 16777216}));
  Fbs_Grid_Destroy(grid);
  EXPECT_EQ(grid.vertexCount, 0u);
}

}  // namespace
}  // namespace rq
