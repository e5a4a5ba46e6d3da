// The tables and the resampling of both warps, against their plain definitions.
#include <gmock/gmock.h>

#include <cmath>
#include <functional>
#include <vector>

#include "base/disparity.h"
#include "rectification/variants/back_warp_forms.h"
#include "rectification/variants/remap_forms.h"
#include "tests/support/random.h"

namespace rq::test {
namespace {

using testing::ElementsAre;

// The map is smaller than the source on both axes, so a table entry's row and column count in
// different widths: kWidth for the map, kSourceWidth for the index.
constexpr int kWidth = 77, kHeight = 21;  // of the map, and of the output without padding
constexpr int kSourceWidth = 80, kSourceHeight = 24;
// No written table entry can hold this: weights end at 1024 and indices stay below 80 * 24 = 1920.
constexpr u16 kUnwritten = 7777;

constexpr Mat3 kTurned = {1.02, -0.11, -1.5, 0.07, 0.97, -2.25, 1e-4, -3e-4, 1};
// There X / Z is infinite, and Y / Z is 0 / 0, a NaN, in row 0; past that column the divisor is
// negative.
constexpr Mat3 kWithHorizon = {1, 0, 0, 0, 1, 0, -0.125, 0, 5};  // divides by 0 in column 40

/// Positions near each pixel's own, some of them whole or exactly on a last column.
std::vector<f64> RoughMap() {
  Random random;
  std::vector<f64> map;
  for (int i = 0; i < kWidth * kHeight; ++i) {
    // Thirty entries in a row share one offset and the next twenty scatter, so sources both follow
    // each other and jump, some of them out of the source.
    const f64 jitter = i % 50 < 30 ? 0.25 : random.Real(-2, 5);
    map.insert(map.end(), {i % kWidth + jitter, i / kWidth + (i % 7 ? jitter : 0)});
  }
  // Entry 100 gets x = 79, which has no right neighbour in the source; entry 101 gets x = 76,
  // which has none in an image as wide as the map.
  map[2 * 100] = kSourceWidth - 1;
  map[2 * 101] = kWidth - 1;
  return map;
}

// Every entry starts as kUnwritten, so comparing two tables also shows writes outside the
// rectangle.
struct RemapTable {
  explicit RemapTable(int stride)
      : index(stride * kHeight, kUnwritten), left(index.size(), kUnwritten), top(left) {}
  bool operator==(const RemapTable&) const = default;

  // left takes its size from index and top is copied from left, so index, left and top must be
  // declared in this order.
  std::vector<u32> index;
  std::vector<u16> left, top;
};

// Blends the four map entries around (u, v) for one axis, 0 for x and 1 for y. Beyond the border
// both neighbours are the same entry, so their difference is 0 and the border value is held.
f64 LookUp(const std::vector<f64>& map, f64 u, f64 v, int axis) {
  const auto neighbours = [](f64 at, int size) {
    // Written as a negation so that NaN ends here too; converting it to int would be undefined. An
    // infinite position times the zero difference becomes NaN, which the caller rejects.
    if (!(at >= 0)) return std::pair(0, 0);
    return at < size - 1 ? std::pair(int(at), int(at) + 1) : std::pair(size - 1, size - 1);
  };
  const auto columns = neighbours(u, kWidth), rows = neighbours(v, kHeight);
  const auto across = [&](int row) {
    const f64 left = map[2 * (row * kWidth + columns.first) + axis];
    return left + (u - columns.first) * (map[2 * (row * kWidth + columns.second) + axis] - left);
  };
  return across(rows.first) + (v - rows.first) * (across(rows.second) - across(rows.first));
}

// Takes each output pixel of the inclusive rectangle through h into the map and from there into
// the source. With padding on the left, shift moves the columns back, so column 0 of 9 padding
// columns stands for -9.
RemapTable PlainRemapTable(const std::vector<f64>& map, const Mat3& h, int stride, int shift,
                           const WarpRect& rect) {
  RemapTable table(stride);
  for (int y = rect[1]; y <= rect[3]; ++y) {
    const int first = rect[0] - shift;
    // The sums are stepped by addition from the rectangle's first column. Fresh products would
    // round differently and could change a truncated weight, which the exact comparison would
    // report.
    f64 X = h[0] * first + h[1] * y + h[2], Y = h[3] * first + h[4] * y + h[5],
        Z = h[6] * first + h[7] * y + h[8];
    for (int x = rect[0]; x <= rect[2]; ++x, X += h[0], Y += h[3], Z += h[6]) {
      const f64 sx = LookUp(map, X / Z, Y / Z, 0), sy = LookUp(map, X / Z, Y / Z, 1);
      // The strict upper bounds keep the right and lower neighbours inside the source, and NaN
      // fails every comparison. Index and weights of 0 then select the pixel one right and one
      // down from the source's first.
      const bool usable = sx >= 0 && sy >= 0 && sx < kSourceWidth - 1 && sy < kSourceHeight - 1;
      table.index[y * stride + x] = usable ? int(sy) * kSourceWidth + int(sx) : 0;
      // The left pixel's share in 1024ths: sx = 3.25 gives (4 - 3.25) * 1024 = 768, and a whole sx
      // gives 1024.
      table.left[y * stride + x] = usable ? int((int(sx) + 1 - sx) * 1024) : 0;
      table.top[y * stride + x] = usable ? int((int(sy) + 1 - sy) * 1024) : 0;
    }
  }
  return table;
}

TEST(RemapTable, EqualsItsDefinition) {
  constexpr int kPadding = 9, kPadded = kWidth + kPadding;
  const std::vector<f64> map = RoughMap();
  // The second rectangle is only 3 columns wide and the third is empty, its right edge 4 lying
  // before its left edge 5, so that table must stay unwritten.
  const struct {
    u32 padMode;
    int stride, shift;
    WarpRect rect;
  } layouts[] = {{kPadNone, kWidth, 0, WholeRect(kWidth, kHeight)},
                 {kPadNone, kWidth, 0, {5, 2, 7, 18}},
                 {kPadNone, kWidth, 0, {5, 2, 4, 18}},
                 {kPadLeft, kPadded, kPadding, WholeRect(kPadded, kHeight)},
                 {kPadRight, kPadded, 0, WholeRect(kPadded, kHeight)}};
  for (const auto& layout : layouts) {
    for (const Mat3& h : {kIdentity3, kTurned, kWithHorizon}) {
      RemapTable table(layout.stride), serial(layout.stride);
      Rect_RemapLut_Build(table.index.data(), table.left.data(), table.top.data(), kSourceWidth,
                          kSourceHeight, kWidth, kHeight, kWidth, layout.padMode, kPadding,
                          h.data(), map.data(), layout.rect.data());
      Rect_RemapLut_BuildSerial(serial.index.data(), serial.left.data(), serial.top.data(),
                                kSourceWidth, kSourceHeight, kWidth, kHeight, kWidth, 0,
                                layout.padMode, kPadding, h.data(), map.data(), layout.rect.data());
      EXPECT_EQ(table, PlainRemapTable(map, h, layout.stride, layout.shift, layout.rect));
      EXPECT_EQ(serial, table);
    }
  }
}

TEST(RemapTable, PaddingSideLimitsItToThePaddingColumns) {
  constexpr int kPadded = kWidth + 3;
  const std::vector<f64> map = RoughMap();
  RemapTable table(kPadded);
  // The registry is shared state: while this is set, a build given the whole rectangle fills only
  // columns 77 to 79. It must be 0 again before another build.
  RectRegistry().paddingSide = 1;
  Rect_RemapLut_Build(table.index.data(), table.left.data(), table.top.data(), kSourceWidth,
                      kSourceHeight, kWidth, kHeight, kWidth, kPadRight, 3, kTurned.data(),
                      map.data(), WholeRect(kPadded, kHeight).data());
  RectRegistry().paddingSide = 0;
  EXPECT_EQ(table,
            PlainRemapTable(map, kTurned, kPadded, 0, {kWidth, 0, kPadded - 1, kHeight - 1}));
}

TEST(RemapTable, FixedPointTwinWorksInSixteenths) {
  // A grid of 2 x 2, stepped through in half pixels, a quarter of the way down.
  const f64 map[] = {16, 32, 48, 32, 24, 64, 120, 64};
  // The columns fall at u = -0.5, 0, 0.5 and 1, and the first is held at 0, so the first two
  // entries agree; v is 0.25.
  const Mat3 h = {0.5, 0, -0.5, 0, 1, 0.25, 0, 0, 1};
  u32 index[4];
  u16 left[4], top[4];
  Rect_RemapLut_BuildFixed16(index, left, top, 5, 5, 2, 2, 4, 0, kPadNone, 0, h.data(), map,
                             WholeRect(4, 1).data());
  // x is 18, 18, 42 and 66, y is 40, each plus 1; 67 lies in the source's last column.
  EXPECT_THAT(index, ElementsAre(11, 11, 12, 0));
  // 19 is column 1 and 3 sixteenths, which leaves 13 for the left pixel; a sixteenth is 64 of
  // 1024. Likewise 43 leaves 5, and y = 41 leaves 7 in row 2.
  EXPECT_THAT(left, ElementsAre(13 * 64, 13 * 64, 5 * 64, 0));
  EXPECT_THAT(top, ElementsAre(7 * 64, 7 * 64, 7 * 64, 0));
}

/// The pixel of a table's entry in a source of kSourceWidth x kSourceHeight.
u8 PlainRemapped(const std::vector<u8>& source, u32 index, u16 left, u16 top) {
  const u8* const at = &source[index];
  const auto across = [&](int row) { return left * at[row] + (1024 - left) * at[row + 1]; };
  // The four weights add up to 1 << 20, so adding half of that rounds to nearest.
  return (top * across(0) + (1024 - top) * across(kSourceWidth) + (1 << 19)) >> 20;
}

TEST(Remap, EqualsItsDefinition) {
  const WarpRect rect = {2, 1, kWidth - 1, kHeight - 2};
  const RemapTable table = PlainRemapTable(RoughMap(), kIdentity3, kWidth, 0, rect);
  const auto source = Random().Samples<u8>(kSourceWidth * kSourceHeight);
  std::vector<u8> expected(kWidth * kHeight, 1);
  for (size_t i = 0; i < expected.size(); ++i) {
    // Outside the rectangle the index is kUnwritten as well, which would read past the source's
    // 1920 pixels.
    if (table.left[i] == kUnwritten) continue;
    expected[i] = PlainRemapped(source, table.index[i], table.left[i], table.top[i]);
  }
  for (const auto remap : {Rect_Remap8u, Rect_Remap8uSerial}) {
    std::vector<u8> out(expected.size(), 1);
    remap(out.data(), source.data(), table.index.data(), table.left.data(), table.top.data(),
          kSourceWidth, kSourceHeight, kWidth, kHeight, rect.data());
    EXPECT_EQ(out, expected);
  }
}

/// Neighbouring entries whose sources follow each other, repeat, skip, cross a row or end at the
/// source's last pixels are each fetched in their own way, and all give their definition.
TEST(Remap, EqualsItsDefinitionForEveryRunOfSources) {
  constexpr int kCount = 64;
  // 80 * 23 - 2 = 1838, whose lower right neighbour is 1919, the source's last pixel.
  constexpr int kLast = kSourceWidth * (kSourceHeight - 1) - 2;  // the last usable top-left pixel
  // The second run repeats a source about once in ten, the third goes 5, 6, 8, 9, 11, the fifth
  // drops a row for three entries of eight, and the last reaches kLast with each source used
  // twice.
  const std::vector<std::function<u32(int)>> runs = {
      [](int i) { return 5 + i; },
      [](int i) { return 5 + i * 9 / 10; },
      [](int i) { return 5 + i * 3 / 2; },
      [](int i) { return 5 + i * 3; },
      [](int i) { return 5 + i + (i % 8 < 5 ? 0 : kSourceWidth); },
      [](int i) { return kLast - (kCount - 1 - i) / 2; },
  };
  const auto source = Random().Samples<u8>(kSourceWidth * kSourceHeight);
  const auto left = Random().Samples<u16>(kCount, 0, 1024);
  const auto top = Random().Samples<u16>(kCount, 0, 1024);
  const WarpRect rect = {0, 0, kCount - 1, 0};
  for (size_t run = 0; run < runs.size(); ++run) {
    std::vector<u32> index(kCount);
    std::vector<u8> expected(kCount), out(kCount);
    for (int i = 0; i < kCount; ++i) {
      index[i] = runs[run](i);
      expected[i] = PlainRemapped(source, index[i], left[i], top[i]);
    }
    Rect_Remap8u(out.data(), source.data(), index.data(), left.data(), top.data(), kSourceWidth,
                 kSourceHeight, kCount, 1, rect.data());
    EXPECT_EQ(out, expected) << "run " << run;
  }
}

/// The back-warp of `in` at the rectified position (u, v).
u16 PlainSample(const std::vector<u16>& in, f64 u, f64 v) {
  // The negation turns NaN away together with positions that lack a right or lower neighbour.
  if (!(u >= 0 && u < kWidth - 1 && v >= 0 && v < kHeight - 1)) return kDispNone;
  const u16* const at = &in[int(v) * kWidth + int(u)];
  const i64 a = at[0], b = at[1], c = at[kWidth], d = at[kWidth + 1];
  // A missing neighbour must not be blended in as a number, so the top-left value is taken alone,
  // even if it is the missing one.
  if (a == kDispNone || b == kDispNone || c == kDispNone || d == kDispNone) return a;
  const int fx = (u - int(u)) * 256, fy = (v - int(v)) * 256;
  // The weights add up to 65536 and 32768 rounds; a u16 times 65536 can exceed an int, hence the
  // i64 samples.
  return (((256 - fx) * a + fx * b) * (256 - fy) + ((256 - fx) * c + fx * d) * fy + 32768) >> 16;
}

struct BackWarpTable {
  bool operator==(const BackWarpTable&) const = default;

  // fracX and outside take their size from index, which therefore has to be declared first.
  std::vector<u32> index = std::vector<u32>(kWidth * kHeight);
  std::vector<u16> fracX = std::vector<u16>(index.size()), fracY = fracX;
  std::vector<u8> outside = std::vector<u8>(index.size());
};

TEST(BackWarpTable, ResamplesByItsDefinition) {
  const WarpRect rect = {1, 1, kWidth - 2, kHeight - 1};
  std::vector<f64> map = RoughMap();
  // NaN spreads through all three sums of the matrix product, so this pixel must come out as
  // kDispNone even under the identity.
  map[2 * 200] = std::nan("");
  std::vector<u16> in = Random().Samples<u16>(kWidth * kHeight, 0, 32767);
  for (size_t i = 0; i < in.size(); i += 23) in[i] = i % 2 ? kDispNone : kDispFill;

  for (const Mat3& m : {kIdentity3, kTurned, kWithHorizon}) {
    // The matrix is a parameter pack so that the identity builder, which takes none, fits the same
    // call.
    const auto build = [&](auto builder, auto... matrix) {
      BackWarpTable t;
      builder(t.index.data(), t.fracX.data(), t.fracY.data(), t.outside.data(), matrix..., kWidth,
              kHeight, map.data(), rect.data());
      return t;
    };
    const BackWarpTable table = build(Rect_BackWarpLut_Build, m.data());
    EXPECT_EQ(build(Rect_BackWarpLut_BuildProjective, m.data()), table);
    EXPECT_EQ(build(Rect_BackWarpLut_BuildSerial, m.data()), table);
    // The identity builder must agree for the identity and differ for the other two matrices.
    EXPECT_EQ(build(Rect_BackWarpLut_BuildIdentity) == table, m == kIdentity3);

    // Outside the rectangle Rect_BackWarpRows leaves the output alone, while the serial form
    // writes kDispNone there; beyondRect carries that difference.
    const auto expectResampled = [&](auto resample, u16 beyondRect) {
      std::vector<u16> out(in.size(), kUnwritten), expected(in.size(), beyondRect);
      resample(out.data(), in.data(), table.index.data(), table.fracX.data(), table.fracY.data(),
               table.outside.data(), kWidth, kHeight, rect.data());
      for (int row = rect[1]; row <= rect[3]; ++row) {
        for (int i = row * kWidth + rect[0]; i <= row * kWidth + rect[2]; ++i) {
          // The order is the reverse of the remap table's: the map is read at the pixel itself and
          // its position then goes through the matrix.
          const f64 x = map[2 * i], y = map[2 * i + 1], w = m[6] * x + m[7] * y + m[8];
          expected[i] =
              PlainSample(in, (m[0] * x + m[1] * y + m[2]) / w, (m[3] * x + m[4] * y + m[5]) / w);
        }
      }
      EXPECT_EQ(out, expected);
    };
    expectResampled(Rect_BackWarpRows, kUnwritten);
    expectResampled(Rect_BackWarpRowsSerial, kDispNone);
  }
}

}  // namespace
}  // namespace rq::test
