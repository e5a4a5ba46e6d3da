/*
 * Checks cross arms, and the region areas, sums, counts, means and votes built on them, against
 * slow or simple references. PlainArms defines the arms, and the optimised forms, as records and
 * as packed maps, have to agree with it. RegionStatistics then walks irregular regions pixel by
 * pixel, while LargeRegions uses a flat guide, whose regions are rectangles, to reach sizes that
 * no longer fit 16 bits. The functions take the map size from the working parameters, so a
 * WorkingMaps object has to be alive around them.
 */
#include <gmock/gmock.h>

#include "refinement/variants/record_chain.h"
#include "refinement/variants/region_planes.h"
#include "refinement/variants/single_arm.h"
#include "tests/refinement/working_maps.h"
#include "tests/support/threads.h"

namespace rq::test {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

Records PlainArms(const WorkingMaps& maps, const Bytes& guide, int chromaThreshold) {
  Records records(maps.size);
  maps.ForEachPixel([&](int x, int y) {
    const auto arm = [&](int dx, int dy) {
      const int limit = dy == 0 ? maps.params.crossArmMaxH : maps.params.crossArmMaxV;
      // An arm counts the pixel itself, so it is 1 where the next pixel already fails and at most
      // limit + 1. Each pixel is compared with the centre, not with the one before it, and the
      // first that fails ends the arm.
      u16 n = 1;
      while (n <= limit && maps.Contains(x + n * dx, y + n * dy) &&
             maps.Alike(guide, maps.At(x, y), maps.At(x + n * dx, y + n * dy),
                        maps.params.crossThresholdY - 1, chromaThreshold - 1)) {
        ++n;
      }
      return n;
    };
    // Both arms include the centre, so 2 is taken off: arms of 3 and 4 leave 5 other pixels in the
    // row.
    const u16 neighbours = arm(-1, 0) + arm(1, 0) - 2;
    records[maps.At(x, y)] = {arm(-1, 0), arm(1, 0), arm(0, -1), arm(0, 1), neighbours};
  });
  return records;
}

TEST(CrossArms, FollowTheDefinitionInEveryForm) {
  struct Case {
    int width, height, lumaThreshold, chromaThreshold, limitH, limitV;
  };
  for (const Case c :
       {Case{1, 9, 10, 10, 63, 63}, Case{9, 1, 10, 10, 63, 63}, Case{33, 35, 10, 10, 63, 63},
        Case{75, 20, 100, 20, 63, 5}, Case{131, 3, 255, 255, 127, 0}, Case{17, 5, 0, 10, 63, 63}}) {
    SCOPED_TRACE(c.width);
    WorkingMaps maps(c.width, c.height);
    maps.params.crossThresholdY = c.lumaThreshold;
    maps.params.crossThresholdChroma = c.chromaThreshold;
    maps.params.crossArmMaxH = c.limitH;
    maps.params.crossArmMaxV = c.limitV;
    const Bytes guide = maps.PatchyGuide();
    const Records expected = PlainArms(maps, guide, c.chromaThreshold);

    EXPECT_EQ(maps.RecordsOf(guide), expected);
    const PackedArmMaps packed = maps.PackedArmsOf(guide);
    maps.ForEachPixel([&](int x, int y) {
      const int i = maps.At(x, y);
      // The low byte holds the left arm and the high byte the row neighbours, from which the right
      // arm follows as neighbours + 2 - left. The vertical map holds both of its arms directly.
      EXPECT_EQ(packed.horizontal[i], expected[i].left + 256 * expected[i].rowNeighbours);
      EXPECT_EQ(packed.vertical[i], expected[i].up + 256 * expected[i].down);
      CrossArmRecord single{};
      for (u8 direction = 0; direction <= 4; ++direction) {
        Ref_CrossArm_One(&single, &guide[i], x, y, direction, 1);
      }
      EXPECT_EQ(single, expected[i]);
    });
  }
}

TEST(CrossArms, HoldChromaToTheLumaThresholdWithoutColour) {
  WorkingMaps maps(20, 12);
  maps.params.crossThresholdChroma = 3;
  const Bytes guide = maps.PatchyGuide();
  // `loose` holds chroma to the luma threshold and `tight` to its own threshold of 3. In main-only
  // mode view 0 gets the tight arms and view 1 the loose ones, and in luma mode view 0 gets the
  // loose ones as well.
  const Records loose = PlainArms(maps, guide, maps.params.crossThresholdY);
  const Records tight = PlainArms(maps, guide, 3);

  maps.params.channelMode = kColourModeMainOnly;
  EXPECT_EQ(maps.RecordsOf(guide, 0), tight);
  EXPECT_EQ(maps.RecordsOf(guide, 1), loose);
  const Map withColour = maps.PackedArmsOf(guide).vertical;
  maps.params.channelMode = kColourModeLuma;
  EXPECT_EQ(maps.RecordsOf(guide, 0), loose);
  EXPECT_NE(maps.PackedArmsOf(guide).vertical, withColour);
}

/// A plane of the working size, as `write` leaves it.
template <typename T, typename Write>
std::vector<u64> Written(const Write& write) {
  // The result is widened to u64, so that planes of 16, 32 and 64 bits can be compared with one
  // reference.
  std::vector<T> plane(Sm_Params_Get()->pixelCount);
  write(plane.data());
  return {plane.begin(), plane.end()};
}

class RegionStatistics : public testing::Test, protected WorkingMaps {
 protected:
  // Over two bands of rows, and not a whole number of them.
  RegionStatistics() : WorkingMaps(23, 37) {
    Patch(map.data(), 6, 4, [] { return kDispFill; });
  }

  template <typename Term>
  std::vector<u64> BruteForce(const Term& term) const {
    std::vector<u64> sums(size);
    ForEachPixel([&](int x, int y) {
      ForEachInRegion(records, x, y, [&](int i) { sums[At(x, y)] += term(map[i]); });
    });
    return sums;
  }

  const Bytes guide = PatchyGuide();
  const Records records = RecordsOf(guide);
  const PackedArmMaps packed = PackedArmsOf(guide);
  // These point into `packed`, which therefore has to be declared before them.
  const u16* const v = packed.vertical.data();
  const u16* const h = packed.horizontal.data();
  Map map = PatchyMap();
};

TEST_F(RegionStatistics, EqualBruteForceOnAnyTeam) {
  const u16* values = map.data();
  const CrossArmRecord* r = records.data();
  const auto areas = BruteForce([](u16) { return 1; });
  for (const auto& [threads, each] : {std::pair<int, u8>{1, 0}, {3, 1}, {8, 2}, {8, 9}, {3, 0}}) {
    const u8 mode = each;
    SCOPED_TRACE(testing::Message() << threads << " threads, mode " << int{mode});
    const ScopedTeamSize team(threads);
    EXPECT_EQ(Written<u32>([&](u32* out) { Ref_RegionArea_Alloc(out, v, h); }), areas);
    EXPECT_EQ(Written<u64>([&](u64* out) { Ref_RecordRegionArea(out, r); }), areas);

    // Mode 0 leaves out kNone alone, mode 1 leaves out the fill code too, and higher modes count
    // kNone again but not the fill code. A counted invalid code enters the sum with its numeric
    // value.
    const auto counted = [&](u16 d) { return d == kNone ? mode > 1 : d != kDispFill || mode == 0; };
    const auto counts = BruteForce(counted);
    const auto sums = BruteForce([&](u16 d) { return counted(d) * d; });
    std::vector<u64> means(size);
    for (int i = 0; i < size; ++i) means[i] = counts[i] == 0 ? 0 : sums[i] / counts[i];

    EXPECT_EQ(Written<u32>([&](u32* out) { Ref_RegionSum_Alloc(out, values, v, h, mode); }), sums);
    EXPECT_EQ(Written<u64>([&](u64* out) { Ref_RecordRegionSum(out, values, r, mode); }), sums);
    EXPECT_EQ(Written<u32>([&](u32* out) { Ref_RegionCount(out, values, v, h, mode); }), counts);
    EXPECT_EQ(Written<u64>([&](u64* out) { Ref_RecordRegionCount(out, values, r, mode); }), counts);
    EXPECT_EQ(Written<u16>([&](u16* out) { Ref_RegionMean64(out, sums.data(), counts.data()); }),
              means);
    Map mean(size);
    Ref_RegionCount16_Alloc(mean.data(), values, v, h, mode);
    // The plane `mean` comes in with the counts and goes out with the means, so the division has
    // to work in place.
    Ref_RegionMean(mean.data(), std::vector<u32>(sums.begin(), sums.end()).data(), mean.data());
    EXPECT_THAT(mean, ElementsAreArray(means));
    if (mode != 1) continue;
    Map count(size);
    Ref_RegionSumCount(mean.data(), count.data(), values, v, h, nullptr, nullptr);
    EXPECT_THAT(mean, ElementsAreArray(means));
    EXPECT_THAT(count, ElementsAreArray(counts));
  }
}

/// The column table of a plane. It starts just short of wrapping, which the sums must survive.
template <typename T, typename In>
std::vector<T> ColumnTable(const std::vector<In>& plane, int width) {
  // For u16 the start is 65531. Adding 7 wraps to 2, and 2 - 65531 is 7 again modulo 65536, so
  // differences of table entries stay right as long as the true sum fits the type.
  std::vector<T> table(width, static_cast<T>(-5));
  for (size_t i = 0; i < plane.size(); ++i) table.push_back(table[i] + plane[i]);
  return table;
}

TEST_F(RegionStatistics, SingleStepsAddUpToThem) {
  // Region counts come about in four steps: prefix counts along each row, sums over the horizontal
  // arms, a running table down the columns, and sums over the vertical arms. Row tables have one
  // extra entry per row, column tables one extra row.
  Map counts((width + 1) * height);
  Ref_RowPrefixCount(counts.data(), map.data(), kInvalidNone);
  const auto rowCounts = Written<u16>([&](u16* out) { Ref_ArmSumH(out, counts.data(), h); });
  const std::vector<u32> wide(counts.begin(), counts.end());
  EXPECT_EQ(Written<u32>([&](u32* out) { Ref_ArmSumH(out, wide.data(), h); }), rowCounts);
  counts = ColumnTable<u16>(rowCounts, width);
  const auto expected = BruteForce([](u16 d) { return d != kNone; });
  EXPECT_EQ(Written<u16>([&](u16* out) { Ref_ArmSumV(out, counts.data(), v); }), expected);
  EXPECT_EQ(Written<u32>([&](u32* out) { Ref_ArmSumV(out, counts.data(), v); }), expected);

  const auto spans = Written<u32>([&](u32* out) { Ref_ArmSpan(out, h); });
  EXPECT_EQ(Written<u64>([&](u64* out) { Ref_RecordSpan(out, records.data()); }), spans);
  const auto areas = ColumnTable<u32>(spans, width);
  EXPECT_EQ(Written<u32>([&](u32* out) { Ref_ArmSumV(out, areas.data(), v); }),
            BruteForce([](u16) { return 1; }));

  std::vector<u64> sums((width + 1) * height);
  Ref_RowPrefixSkip16s(sums.data(), std::vector<i16>(map.begin(), map.end()).data(), kDispFill);
  // The row sums are read from the old `sums` in full before the column table takes its place.
  sums = ColumnTable<u64>(
      Written<u64>([&](u64* out) { Ref_RecordArmSumH(out, sums.data(), records.data()); }), width);
  EXPECT_EQ(Written<u64>([&](u64* out) { Ref_RecordArmSumV(out, sums.data(), records.data()); }),
            BruteForce([](u16 d) { return d == kDispFill ? 0 : d; }));
}

TEST(RegionTally, HoldsTheLargestRegion) {
  const WorkingMaps maps(130, 130);
  const Records records = maps.RecordsOf(maps.FlatGuide());
  RegionTallies regions(RecordArms{records.data()});
  regions.Tally(Map(maps.size, 1021).data(), kInvalidNoneOrFill);
  const auto tally = regions.At(65, 65);
  // With arms of 63 pixels around the centre a region is 127 x 127 = 16129 pixels. Its sum of
  // 16129 * 1021 takes 24 bits.
  EXPECT_EQ(tally.area, 16129);
  EXPECT_EQ(tally.count, 16129);
  EXPECT_EQ(tally.sum, 16467709);
}

/// Regions as large as packed arms allow, up to 255 x 509 pixels, over a flat guide.
class LargeRegions : public testing::Test, protected WorkingMaps {
 protected:
  LargeRegions() : WorkingMaps(300, 560) {
    params.crossArmMaxH = 127;
    params.crossArmMaxV = 254;
    ForEachPixel([&](int x, int y) {
      // The chance of a valid pixel grows from about 2 percent in the left columns to about 16
      // percent in the right ones.
      if (random.Integer(0, 99) < 2 + x / 20) sparse[At(x, y)] = random.Integer(100, 149);
    });
  }

  /// For each pixel, the sum of `term(value)` over its region, which is a rectangle here.
  template <typename Term>
  std::vector<u64> OverRegions(const Map& values, const Term& term) const {
    const int stride = width + 1;
    std::vector<u64> corner(Area(stride, height + 1));  // sums above and left of each corner
    ForEachPixel([&](int x, int y) {
      // Needs the entries above and to the left, so the pixels have to be visited row by row. The
      // first row and column of the table stay 0.
      corner[(y + 1) * stride + x + 1] = term(values[At(x, y)]) + corner[y * stride + x + 1] +
                                         corner[(y + 1) * stride + x] - corner[y * stride + x];
    });
    std::vector<u64> sums(size);
    ForEachPixel([&](int x, int y) {
      const int left = x - std::min(x, 127);
      // Right and bottom are one past the last pixel, to match the corners of the table.
      const int right = x + std::min(width - 1 - x, 127) + 1;
      const int top = y - std::min(y, 254);
      const int bottom = y + std::min(height - 1 - y, 254) + 1;
      sums[At(x, y)] = corner[bottom * stride + right] - corner[bottom * stride + left] -
                       corner[top * stride + right] + corner[top * stride + left];
    });
    return sums;
  }

  const Bytes guide = FlatGuide();
  /// Valid pixels are scarce on the left and less so on the right.
  Map sparse = Map(size, kNone);
};

TEST_F(LargeRegions, RecordVotesCountEveryPixel) {
  const Records records = RecordsOf(guide);
  for (const Map& map : {Map(size, 500), sparse}) {
    const auto areas = OverRegions(map, [](u16) { return 1; });
    const auto counts = OverRegions(map, [](u16 d) { return d != kNone; });
    const auto sums = OverRegions(map, [](u16 d) { return d == kNone ? 0 : d; });
    Map kept = map;
    Map supported = map;
    for (int p = 0; p < size; ++p) {
      // A valid pixel belongs to its own region, so counts[p] is at least 1 in the division below.
      if (map[p] == kNone) continue;
      if (std::abs(map[p] - static_cast<int>(sums[p] / counts[p])) > 16) kept[p] = kNone;
      // The limit is cut to a whole number: the largest region of 255 x 509 = 129795 pixels needs
      // 6489 valid ones.
      if (counts[p] < areas[p] * 5 / 100) supported[p] = kNone;
    }
    // If the vote removed everything, a function that wrote nothing but kNone would pass.
    ASSERT_NE(std::count(supported.begin(), supported.end(), kNone), size);
    Map out(size);
    Ref_RecordOutlierVote(out.data(), map.data(), records.data());
    EXPECT_EQ(out, kept);
    Ref_RecordSupportVote(out.data(), map.data(), records.data());
    EXPECT_EQ(out, supported);
  }
}

TEST_F(LargeRegions, PackedSumsAndAreasTakeThirtyTwoBits) {
  const PackedArmMaps arms = PackedArmsOf(guide);
  const auto counts = OverRegions(sparse, [](u16 d) { return d != kNone; });
  const auto sums = OverRegions(sparse, [](u16 d) { return d == kNone ? 0 : d; });
  Map mean(size);
  Map count(size);
  Ref_RegionSumCount(mean.data(), count.data(), sparse.data(), arms.vertical.data(),
                     arms.horizontal.data(), nullptr, nullptr);
  for (int p = 0; p < size; ++p) {
    ASSERT_EQ(count[p], counts[p]) << p;
    // Even a corner pixel has a region of 128 x 255 pixels with hundreds of valid ones expected,
    // so the divisor is not 0.
    ASSERT_EQ(mean[p], sums[p] / counts[p]) << p;
  }
}

TEST(MapCodes, OrientAndFold) {
  WorkingMaps maps(4, 1, 64);
  const Map codes = {1008, 5, kNone, kDispFill};
  Map out(4);
  // With 64 planes the largest code is 63 * 16 = 1008, and a code d turns into 1008 - d, so 5
  // gives 1003. The later call with a last argument of 1 counts in whole disparities and gives 63
  // - 5 = 58. Only the given width is written, which leaves the fourth pixel at 0.
  Ref_Disparity_Orient(out.data(), codes.data(), 3, 1, 0);
  EXPECT_THAT(out, ElementsAre(0, 1003, kNone, 0));
  Ref_Disparity_Orient(out.data(), &codes[1], 2, 1, 1);
  EXPECT_THAT(out, ElementsAre(58, kNone, kNone, 0));
  maps.params.dispDirection = 1;
  Ref_Disparity_Orient(out.data(), codes.data(), 4, 1, 0);
  EXPECT_EQ(out, codes);

  // The 7s show which pixels are left alone. Mode 0 writes kNone where the code is kNone, mode 2
  // where it is the fill code, and mode 1 for both.
  const Map expected[] = {{7, 7, kNone, 7}, {7, 7, kNone, kNone}, {7, 7, 7, kNone}};
  for (u8 mode = 0; mode < 3; ++mode) {
    out.assign(4, 7);
    Ref_InvalidCodes_Fold(out.data(), codes.data(), mode);
    EXPECT_EQ(out, expected[mode]);
  }
}

}  // namespace
}  // namespace rq::test
