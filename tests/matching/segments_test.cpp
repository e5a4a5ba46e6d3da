/*
 * Tests the chain that finds repetitive regions, labels them as segments and replaces their
 * matching costs by averages. Small masks and labels are drawn as text with Picture, while
 * StripedImage supplies larger input for the repetition masks and the complete averaging.
 * PlainRepetitionMask recomputes one mask from its definition as the reference. The averaging
 * tests go through the stages in order, from labelling and the band along a segment's border to
 * the replacement of costs, and then run them together in 8 and 16 bits.
 */
#include <cstdlib>
#include <map>
#include <string_view>

#include "matching/segments/averaging.h"
#include "matching/segments/masks.h"
#include "matching/variants/run_labels.h"
#include "tests/matching/matcher_setup.h"
#include "tests/support/threads.h"

namespace rq::test {
namespace {

using testing::ElementsAre;

/// '#' is a marked pixel, a digit is itself, and '.' is 0.
template <typename T = u8>
std::vector<T> Picture(std::initializer_list<std::string_view> rows) {
  std::vector<T> pixels;
  for (const std::string_view row : rows) {
    for (const char c : row) pixels.push_back(c == '#' ? 255 : c == '.' ? 0 : c - '0');
  }
  return pixels;
}

/// Noise with patches of stripes of several periods, in both orientations.
Image StripedImage(int width, int height) {
  Random random;
  Image image = NoiseImage(random, width, height, 12, 200);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int patch = x / 19 + y / 17;
      // Patch 0 has a period of 3 with one darkened column, patch 1 a period of 5 with two
      // darkened rows, and so on. Even patches vary along x and odd ones along y.
      const int period = 3 + patch * 2;
      if ((patch % 2 == 0 ? x : y) % period < period / 2) {
        for (int channel = 0; channel < 3; ++channel) image.Sample(channel, x, y) /= 2;
      }
    }
  }
  return image;
}

// Marks pixels whose surroundings resemble themselves at regular steps along (dx, dy). For each
// pixel it compares windows 0 to 14 steps apart, forwards and backwards, and looks for alternating
// valleys and peaks in the differences.
Bytes PlainRepetitionMask(const Matcher& m, const Image& image, int dx, int dy, int rateAbove) {
  const auto sample = [&](int x, int y, int s) {
    // A window centred outside the image counts as completely different.
    if (!m.Contains(x, y) || !m.Contains(x + s * dx, y + s * dy)) return 255;
    int sum = 0;
    for (int v = y - 3; v <= y + 3; ++v) {
      for (int u = x - 3; u <= x + 3; ++u) {
        const auto of = [&](int c) {
          return std::abs(image.At(c, u, v) - image.At(c, u + s * dx, v + s * dy));
        };
        sum += (86 * of(0) + 85 * of(1) + 85 * of(2)) / 256;
      }
    }
    return sum / 49;
  };
  Bytes mask(m.pixels);
  m.ForEachPixel([&](int x, int y) {
    bool early = false;
    bool often = false;
    for (const int back : {0, 1}) {
      int c[15];
      // Forwards, the pixel's window is compared with the one s steps ahead; backwards, the window
      // s steps behind is compared with the pixel's own.
      for (int s = 0; s < 15; ++s) c[s] = sample(x - back * s * dx, y - back * s * dy, s);
      std::vector<int> events;
      for (int j = 1; j <= 13; ++j) {
        // A valley must be strictly below both neighbours and 15, a peak strictly above both and
        // 30, so flat stretches yield no events.
        if (c[j] < std::min({c[j - 1], c[j + 1], 15}) ||
            c[j] > std::max({c[j - 1], c[j + 1], 30})) {
          events.push_back(j);
        }
      }
      const int n = events.size();
      early |= n > 0 && events[0] <= 7;
      // The last event is left out of the rate. Events at 3, 6, 9 and 12 give 3 * 15 / 9 = 5,
      // which is not above 5; events at 2, 4, 6, 8, 10 and 12 give 5 * 15 / 10 = 7, which is.
      often |= n > 1 && (n - 1) * 15 / events[n - 2] > rateAbove;
    }
    // The two conditions are gathered separately, so one direction may supply the early event and
    // the other the rate.
    mask[m.Pixel(x, y)] = early && often ? 255 : 0;
  });
  FillAndErode({mask.data(), m.width, m.height}, Bytes(m.pixels).data());
  return mask;
}

TEST(SegmentMasks, RepetitionEqualsTheDefinitionOnAnyTeam) {
  for (const Shape shape : {Shape{43, 36, 8}, Shape{9, 20, 8}, Shape{33, 2, 8}, Shape{12, 93, 8}}) {
    SCOPED_TRACE(shape);
    const Matcher m(shape);
    m.params.repetitionAreaScale = 2.56f;  // that of 640 x 480
    const Image image = StripedImage(m.width, m.height);
    const Bytes alongRows = PlainRepetitionMask(m, image, 1, 0, 5);
    const Bytes alongColumns = PlainRepetitionMask(m, image, 0, 1, 5);
    // The reference has to contain both marked and clear pixels, or the comparison would prove
    // little.
    EXPECT_THAT(alongRows, testing::IsSupersetOf({0, 255}));
    for (const int threads : {1, 3, 8}) {
      const ScopedTeamSize team(threads);
      Bytes maskA(m.pixels);
      Bytes maskB(m.pixels);
      Sm_RepetitionMask_Build(maskA.data(), maskB.data(), image.data(), kBuildBothMasks);
      EXPECT_EQ(maskA, alongRows);
      EXPECT_EQ(maskB, alongColumns);
    }
  }
}

TEST(SegmentMasks, GradientMasksFindStripesAcrossTheirDirection) {
  const Matcher m({16, 16, 8});
  for (const bool horizontal : {true, false}) {
    Image image{m.width, m.height};
    // Stripes two pixels wide, in the first channel alone. Horizontal ones change with y.
    m.ForEachPixel(
        [&](int x, int y) { image.Sample(0, x, y) = (horizontal ? y : x) / 2 % 2 * 31; });
    Bytes masks[2] = {Bytes(m.pixels), Bytes(m.pixels)};
    Sm_GradientMask_Build(masks[0].data(), masks[1].data(), image.data(), kBuildBothMasks);
    Bytes expected(m.pixels);
    m.ForEachPixel([&](int x, int y) {
      const bool inside = horizontal ? x >= 3 && x <= 11 && y >= 4 && y <= 10
                                     : x >= 4 && x <= 10 && y >= 3 && y <= 10;
      expected[m.Pixel(x, y)] = inside ? 255 : 0;
    });
    // Horizontal stripes belong in the first mask and vertical ones in the second; the other mask
    // must stay empty.
    EXPECT_EQ(masks[!horizontal], expected);
    EXPECT_EQ(masks[horizontal], Bytes(m.pixels));
  }
}

TEST(SegmentMasks, MorphologyLeavesTheBorderAlone) {
  Bytes scratch(35);
  Bytes mask = Picture({"#......", ".......", "....#..", ".......", "......."});
  Sm_Mask_Dilate3x3(mask.data(), 7, 5, scratch.data());
  // Border pixels are read but not written: the marked corner spreads to its inner diagonal
  // neighbour and nowhere along the edge.
  EXPECT_EQ(mask, Picture({"#......", ".#.###.", "...###.", "...###.", "......."}));
  mask = Picture({".#.....", "###.###", ".#..###", "....###", ".....#."});
  Sm_Mask_Erode4(mask.data(), 7, 5, scratch.data());
  EXPECT_EQ(mask, Picture({".#.....", "##....#", ".....##", ".....##", ".....#."}));
  mask = Picture({"####...", "#.##...", "####.#.", "#.##...", "####..."});
  FillAndErode({mask.data(), 7, 5}, scratch.data());
  // The two one-pixel holes end up filled, whereas the right edge of the shape and the lone pixel
  // are eroded away.
  EXPECT_EQ(mask, Picture({"####...", "###....", "###....", "###....", "####..."}));
}

const Bytes kComponents = Picture({".........",  //
                                   ".#.#.#.#.",  //
                                   ".#.###.#.",  //
                                   ".###..#..",  //
                                   "........."});

TEST(Components, KeepTheirFirstLabelAndIgnoreDiagonals) {
  Words labels(kComponents.size(), 9);
  std::vector<u32> counts(7, 9);
  // The top row opens labels 1 to 4. Lower runs join 2 and 3 to 1, leaving those numbers unused
  // with a count of 0, and the pixel that touches others only diagonally becomes 5.
  EXPECT_EQ(Sm_Components_Label(kComponents.data(), labels.data(), counts.data(), 7, 9, 5), 1u);
  EXPECT_EQ(labels,
            Picture<u16>({".........", ".1.1.1.4.", ".1.111.4.", ".111..5..", "........."}));
  EXPECT_THAT(counts, ElementsAre(0, 10, 0, 0, 2, 1, 0));
}

TEST(Components, ExcessStaysUnlabelled) {
  Words labels(kComponents.size());
  std::vector<u32> counts(4);
  // A capacity of 4 includes label 0, so 1 to 3 are used up in the top row and the two components
  // on the right stay 0.
  Sm_Components_Label(kComponents.data(), labels.data(), counts.data(), 4, 9, 5);
  EXPECT_EQ(labels,
            Picture<u16>({".........", ".1.1.1...", ".1.111...", ".111.....", "........."}));
  EXPECT_THAT(counts, ElementsAre(0, 10, 0, 0));
}

TEST(Components, RunsOutOfLabelsWithoutDroppingTheComponentsTheyJoin) {
  // The run under the second arm needs a third label; the whole shape still gets the first.
  const Bytes mask = Picture({".........",  //
                              ".#...#...",  //
                              ".#..###..",  //
                              ".#######.",  //
                              "........."});
  Words labels(mask.size());
  std::vector<u32> counts(3);
  EXPECT_EQ(Sm_Components_Label(mask.data(), labels.data(), counts.data(), 3, 9, 5), 1u);
  EXPECT_EQ(labels,
            Picture<u16>({".........", ".1...1...", ".1..111..", ".1111111.", "........."}));
  EXPECT_THAT(counts, ElementsAre(0, 13, 0));
}

TEST(Components, HolesAreTheClearPixelsThatDoNotReachTheBorder) {
  const Bytes mask = Picture({"####.##", "#..#..#", "##.####", "#######"});
  std::vector<u32> labels(mask.size());
  std::vector<u32> counts(4);
  // The clear pixel in the top row connects the right-hand gap with the border, so only the three
  // pixels on the left form a hole.
  EXPECT_EQ(Sm_HoleComponents_Label(mask.data(), labels.data(), counts.data(), 4, 7, 4), 1u);
  EXPECT_EQ(labels, Picture<u32>({".......", ".11....", "..1....", "......."}));
  EXPECT_EQ(Output<u8>(mask.size(), Sm_Label_ToMask, labels.data(), 7, 4, 1),
            Picture({".......", ".##....", "..#....", "......."}));
}

TEST(Components, RunLabelsMergeOnceAndKeepCounting) {
  // Binarizing drops 128 and keeps 129, which splits the first row into three runs.
  Bytes mask = {129, 0, 200, 128, 255, 255, 255, 255, 0, 0};
  Sm_Mask_Binarize(mask.data(), 5, 2);
  // The counter is global and survives calls, so it is reset here, and the second call starts at
  // 4.
  Sm_RunLabelCounter = 0;
  // The run in the second row touches runs 1 and 2 and takes 2, but run 1 keeps its own label. The
  // 77s are clear pixels, which are not written.
  EXPECT_THAT(Output<u32>(10, Sm_RunComponents_Label, mask.data(), 5, 2),
              ElementsAre(1, 77, 2, 77, 3, 2, 2, 2, 77, 77));
  EXPECT_EQ(Output<u32>(10, Sm_RunComponents_Label, mask.data(), 5, 2)[0], 4u);
  // Each run overlaps the next in a single column. The label 5 has to travel from the bottom row
  // through the middle one to the top.
  std::vector<RunRow> rows = {{{7, 0, 1}}, {{8, 1, 2}}, {{5, 2, 2}}};
  Sm_Runs_MergeUp(rows);
  EXPECT_EQ(rows[0][0].label, 5);
}

TEST(Components, ComparisonsOrderRecords) {
  // The third field repeats one byte, so byte 8 of a record is the same in either byte order.
  u32 records[3][3] = {{0, 5, 0x03030303}, {1, 9, 0x02020202}, {2, 7, 0x01010101}};
  std::qsort(records, 3, sizeof records[0], Sm_CompareSecondDesc);
  EXPECT_THAT((Words{u16(records[0][0]), u16(records[1][0])}), ElementsAre(1, 2));
  std::qsort(records, 3, sizeof records[0], Sm_CompareByte8);
  EXPECT_THAT((Words{u16(records[0][0]), u16(records[1][0])}), ElementsAre(2, 1));
}

TEST(SegmentAveraging, SmallSegmentsGoAndTheRingIsRefilled) {
  const Matcher m({8, 5, 8});
  // The limit comes to 2 of the 40 pixels: the segment of two goes and the segment of three stays.
  m.params.segmentMinAreaNum = 2;
  m.params.segmentMinAreaDen = m.pixels;
  Bytes mask = Picture({"########", ".##..##.", "......#.", "........", "..##...."});
  Words labels(m.pixels);
  std::vector<u32> counts(kSegmentLabelCapacity);
  Sm_Segment_Label(mask.data(), labels.data(), counts.data(), m.width, m.height);
  // The outer ring is not labelled; it is refilled from the pixels next to it, so the marks drawn
  // in the top and bottom rows do not survive by themselves.
  EXPECT_EQ(mask, Picture({".....###", ".....###", "......##", "........", "........"}));
  // The dropped segment keeps its number in the labels and is recognisable only by its count of 0.
  EXPECT_EQ(labels, Picture<u16>({"........", ".11..22.", "......2.", "........", "........"}));
  EXPECT_THAT(std::vector(counts.begin(), counts.begin() + 3), ElementsAre(0, 0, 3));
}

TEST(SegmentAveraging, BandFollowsTheBorderOfTheMask) {
  const Bytes mask = Picture({"########", "########", ".#######", "########"});
  for (const int dilations : {0, 2}) {
    Bytes band(mask.size());
    Sm_SegmentBand_Build(band.data(), Bytes(mask).data(), 8, 4, dilations);
    // The single clear pixel at the left edge creates the border. Two dilations widen the band
    // from one column to three, while the outer ring stays clear.
    const char* row = dilations == 0 ? ".#......" : ".###....";
    EXPECT_EQ(band, Picture({"........", row, row, "........"}));
  }
}

TEST(SegmentAveraging, ListedSegmentsTakeTheMeanOfTheirBandOrKeepTheirCosts) {
  const Matcher m({3, 2, 2});
  const Words labels = Picture<u16>({"414", "432"});
  const Bytes band = Picture({"#.#", ".#."});
  const std::vector<u32> list = {2, 4};
  Bytes costs = {10, 255, 1, 2, 13, 254, 99, 99, 3, 4, 5, 6};
  std::vector<i16> wide(costs.begin(), costs.end());
  Sm_SegmentCost_Replace(costs.data(), labels.data(), list.data(), 2, band.data());
  Sm_SegmentCost_Replace16(wide.data(), labels.data(), list.data(), 2, band.data());
  // Segment 4 has two pixels in the band: 10 and 13 average to 11.5, rounded to 12, and 255 and
  // 254 to 255. Its third pixel receives these means too. Segment 2 has no band pixel and segment
  // 3 is not listed, so both keep their costs.
  EXPECT_THAT(costs, ElementsAre(12, 255, 1, 2, 12, 255, 12, 255, 3, 4, 5, 6));
  EXPECT_THAT(wide, testing::ElementsAreArray(costs));
}

TEST(SegmentAveraging, ChangesExactlyTheSegmentsOfBothMasks) {
  const Matcher m({60, 40, 8});
  // With no minimum area, small segments are kept as well.
  m.params.segmentMinAreaNum = 0;
  const Image image = StripedImage(m.width, m.height);
  const Bytes before = Random().Samples<u8>(m.entries);
  Bytes after = before;
  Sm_SegmentCost_Average(after.data(), image.data(), kBuildBothMasks);
  std::map<u16, Bytes> meansOfB;
  int changed = 0;
  for (size_t p = 0; p < m.pixels; ++p) {
    const Bytes costs(&after[p * m.count], &after[p * m.count] + m.count);
    const bool same = std::equal(costs.begin(), costs.end(), &before[p * m.count]);
    const u16 labelB = m.workspace.labelsB[p];
    changed += !same;
    if (labelB != 0) {
      // The first pixel of a segment stores its costs, and later ones must equal them. Pixels that
      // lie in segments of both masks are held to the mean of B.
      ASSERT_EQ(meansOfB.try_emplace(labelB, costs).first->second, costs);
    } else if (m.workspace.labelsA[p] == 0) {
      ASSERT_TRUE(same);
    }
  }
  EXPECT_GT(changed, 0);
  EXPECT_FALSE(meansOfB.empty());

  std::vector<i16> wide(before.begin(), before.end());
  // Marker values show that the 16-bit version leaves these two planes untouched, whereas the
  // 8-bit version clears them, as the next test checks.
  std::fill_n(m.workspace.maskPlane2, m.pixels, 7);
  std::fill_n(m.workspace.matchConfidenceCopy, m.pixels, 7);
  Sm_SegmentCost_Average16(wide.data(), image.data(), kBuildBothMasks);
  EXPECT_THAT(wide, testing::ElementsAreArray(after));
  EXPECT_EQ(m.Copy(m.workspace.maskPlane2), Bytes(m.pixels, 7));
  EXPECT_EQ(m.Copy(m.workspace.matchConfidenceCopy), Bytes(m.pixels, 7));
}

TEST(SegmentAveraging, ClearsMasksAndBandsAlsoWithoutSegments) {
  const Matcher m({60, 40, 8});
  const Image striped = StripedImage(m.width, m.height);
  const Image flat{m.width, m.height, Bytes(kColourPlanes * m.pixels, 100)};
  const struct {
    const Image& image;
    u8 method;
    u32 smallAreaNum;
  } cases[] = {
      {flat, kMaskByRepetition, 150}, {striped, 0, 0}, {striped, kMaskByRepetition, 120000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.method} << ", " << c.smallAreaNum);
    m.params.segmentMaskMethod = c.method;
    m.params.segmentMinAreaNum = c.smallAreaNum;
    // Filling the planes with 7 first makes the clearing visible even though no costs change.
    std::fill_n(m.workspace.maskPlanes, kColourPlanes * m.pixels, 7);
    std::fill_n(m.workspace.matchConfidenceCopy, m.pixels, 7);
    const Bytes before = Random().Samples<u8>(m.entries);
    Bytes after = before;
    Sm_SegmentCost_Average(after.data(), c.image.data(), kBuildBothMasks);
    EXPECT_EQ(after, before);
    EXPECT_EQ(Bytes(m.workspace.maskPlanes, m.workspace.maskPlanes + kColourPlanes * m.pixels),
              Bytes(kColourPlanes * m.pixels, 0));
    EXPECT_EQ(m.Copy(m.workspace.matchConfidenceCopy), Bytes(m.pixels, 0));
  }
}

}  // namespace
}  // namespace rq::test
