/*
 * Checks the filling of holes with the most frequent value nearby, and the wavefront that runs
 * rows in parallel. PlainFill states the rule pixel by pixel, and Ref_HistogramFill has to match
 * it exactly in both scan orders and on any team size. Filled pixels count for those visited
 * later, so the order is part of the result. Further tests pin the single steps, maps with no
 * usable value, and how waiting threads and exceptions behave.
 */
#include "refinement/postprocess/histogram_fill.h"

#include <gmock/gmock.h>

#include <map>
#include <new>
#include <vector>

#include "refinement/variants/fill_steps.h"
#include "tests/refinement/working_maps.h"
#include "tests/support/threads.h"

namespace rq::test {
namespace {

using testing::ElementsAre;

u16 PlainMode(const WorkingMaps& maps, const Map& map, const Bytes* guide, int p, int reach) {
  const int x = p % maps.width;
  const int y = p / maps.width;
  std::map<u16, int> counts;
  maps.ForEachIn(x - reach, y - reach, x + reach, y + reach, [&](int u, int v) {
    const int q = maps.At(u, v);
    // Values from kNone upward are not counted. Without a guide the colour test drops out and
    // every known value in the window counts.
    if (map[q] < kNone && (!guide || maps.Alike(*guide, p, q, 25, 12))) ++counts[map[q]];
  });
  u16 mode = kNone;
  int most = 0;
  for (const auto& [value, count] : counts) {
    // The map runs in ascending order and only a strictly larger count wins, so a tie goes to the
    // smallest value.
    if (count > most) mode = value, most = count;
  }
  return mode;
}

Map PlainFill(const WorkingMaps& maps, Map map, const Bytes& guide, bool backward) {
  for (int pass = 1; pass <= 5; ++pass) {
    for (int i = 0; i < maps.size; ++i) {
      const int p = backward ? maps.size - 1 - i : i;
      // The first four passes widen the window from 10 to 40 pixels and accept only similar
      // colours.
      if (pass < 5 && map[p] == kNone) map[p] = PlainMode(maps, map, &guide, p, 10 * pass);
      // The last pass ignores colour and widens until it finds something, so the map needs at
      // least one value below kNone.
      for (int reach = 10; pass == 5 && map[p] == kNone; reach += 10) {
        map[p] = PlainMode(maps, map, nullptr, p, reach);
      }
    }
  }
  return map;
}

TEST(HistogramFill, FollowsTheDefinitionInBothOrdersOnAnyTeam) {
  for (const int width : {1, 15, 33, 101}) {
    SCOPED_TRACE(width);
    WorkingMaps maps(width, 35);
    Bytes guide = maps.PatchyGuide();
    for (u8& sample : guide) sample += maps.random.Integer(0, 12);
    const Map map = maps.PatchyMap();
    const auto fill = [&] {
      Map out(maps.size);
      Ref_HistogramFill(out.data(), map.data(), guide.data());
      return out;
    };
    EXPECT_EQ(fill(), PlainFill(maps, map, guide, true));
    EXPECT_TRUE(SameOnAnyTeam(fill));
    // This setting turns the scan from last-to-first into first-to-last.
    maps.params.dispDirection = 1;
    EXPECT_EQ(fill(), PlainFill(maps, map, guide, false));
    // With no passes the output is a plain copy of the input, holes included.
    maps.params.histFillPasses = 0;
    EXPECT_EQ(fill(), map);
  }
}

TEST(HistogramFill, EndsWhateverTheMapHolds) {
  WorkingMaps maps(70, 60);
  const Bytes guide = maps.random.Samples<u8>(3 * maps.size);
  Map map(maps.size, kNone);
  map[5] = 2000;  // beyond the histogram
  map[6] = 65535;
  Map out(maps.size);
  Ref_HistogramFill(out.data(), map.data(), guide.data());
  EXPECT_EQ(out, map);
  // Growing the window has to stop by itself when the whole image holds nothing to count.
  EXPECT_EQ(Ref_PlainHistogram_GrowMode(&out[0], nullptr, 1, 1, 0, 0), 0);
  EXPECT_EQ(out, map);

  map[7] = 40;
  Ref_HistogramFill(out.data(), map.data(), guide.data());
  // One usable value reaches every hole, while the 2000 and 65535 are no holes and stay.
  std::replace(map.begin(), map.end(), kNone, u16{40});
  EXPECT_EQ(out, map);
}

TEST(HistogramFill, StepsOnTheirOwn) {
  const WorkingMaps maps(6, 1);
  Bytes guide = maps.FlatGuide();
  guide[0] = 126;
  guide[5] = 0;
  const Map map = {9, 30, kNone, 20, kNone, kNone};
  u32 hist[kCodeCount];
  // The window spans pixels 0 to 4. Pixel 0 drops out for its colour, which leaves 30 and 20 with
  // one count each.
  EXPECT_EQ(Ref_ColourHistogram_Build(hist, &map[2], &guide[2], 2, 2, 2, 0), 1);
  EXPECT_THAT((std::array{hist[9], hist[20], hist[30], hist[kNone]}), ElementsAre(0, 1, 1, 0));
  EXPECT_EQ(Ref_PlainHistogram_Build(hist, &map[2], 2, 2, 2, 0), 1);
  // Without the colour test 9, 20 and 30 tie, and the smallest wins.
  EXPECT_EQ(Ref_Histogram_ArgMax(hist), 9);
  EXPECT_EQ(Ref_PlainHistogram_Build(hist, &map[5], 1, 1, 5, 0), 0);
  EXPECT_EQ(Ref_Histogram_ArgMax(hist), kNone);

  Map out = map;
  // Pixel 5 has a colour of its own, so it stays a hole and the step returns 1; a filled pixel
  // returns 0.
  EXPECT_EQ(Ref_ColourHistogram_Mode(&out[5], &guide[5], 5, 5, 5, 0), 1);
  EXPECT_EQ(Ref_ColourHistogram_Mode(&out[2], &guide[2], 2, 2, 2, 0), 0);
  // Reach 1 finds only holes, and reach 2 gets to the 20 at pixel 3.
  EXPECT_EQ(Ref_PlainHistogram_GrowMode(&out[5], nullptr, 1, 1, 5, 0), 0);
  EXPECT_THAT(out, ElementsAre(9, 30, 20, 20, kNone, 20));

  out = map;
  EXPECT_EQ(Ref_HistogramFill_Stage(out.data(), guide.data(), 1, 1, 0), 1);
  EXPECT_THAT(out, ElementsAre(9, 30, 20, 20, 20, kNone));
  // With a last argument of 1, pixel 5 takes its neighbour's value in spite of its colour.
  EXPECT_EQ(Ref_HistogramFill_Stage(out.data(), guide.data(), 1, 1, 1), 0);
  EXPECT_EQ(out[5], 20);
}

TEST(Wavefront, ThreadsThatWaitForARowLeaveTheirCores) {
  const ScopedTeamSize team(8);
  std::vector<u16> everyTenth(40);
  for (size_t i = 0; i < everyTenth.size(); ++i) everyTenth[i] = static_cast<u16>(10 * i);
  const auto visit = [](int, int, int row) {
    // Row 0 holds up the rows that depend on it. Their threads have to sleep meanwhile, since
    // spinning would show up as busy cores.
    if (row == 0) Stall();
  };
  const double busy = CoresBusyDuring([&] { RunWavefront(ScanList(8, everyTenth), 4, visit); });
  EXPECT_LT(busy, kCoresBusyWhileWaiting);
}

TEST(Wavefront, EndsWhenAVisitThrows) {
  const ScopedTeamSize team(3);
  const auto visit = [](int, int, int row) {
    if (row == 2) throw std::bad_alloc();
  };
  // The exception has to come out at the caller, and threads waiting for the failed row must not
  // hang.
  EXPECT_THROW(RunWavefront(ScanList(8, {1, 50, 99}), 4, visit), std::bad_alloc);
}

}  // namespace
}  // namespace rq::test
