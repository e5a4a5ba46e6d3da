/*
 * Checks winner selection over cost volumes, and the checks and refinements that follow it,
 * against plain loops or worked numbers. PlainWinners finds each pixel's winner and runner-up by
 * definition, and ExpectPlainSelection builds a left and a right volume and compares what the
 * selection calls leave in the matcher's workspace. Direction and rules are read from m.params, so
 * they are set there before the calls. The smaller tests pass literal arrays and compare whole
 * results.
 */
#include "matching/first_selection.h"
#include "matching/lr_check.h"
#include "matching/variants/plane_selection.h"
#include "matching/variants/volume_selection.h"
#include "tests/matching/matcher_setup.h"

namespace rq::test {
namespace {

using testing::ElementsAre;

constexpr u16 kNone = kDispNone;

// The comparison is strict, so the first entry visited keeps a tie: the lowest index when
// dispDirection is 1, otherwise the highest.
struct PlainWinners {
  PlainWinners(const Matcher& m, const Bytes& volume)
      : index(m.pixels), best(m.pixels, 65535), second(m.pixels, 65535) {
    for (size_t p = 0; p < m.pixels; ++p) {
      for (int i = 0; i < m.count; ++i) {
        const int k = m.params.dispDirection == 1 ? i : m.count - 1 - i;
        const u16 cost = volume[p * m.count + k];
        // Must run before best changes, so that a beaten best becomes the runner-up: costs 5, 3, 4
        // leave second at 65535, 5, 4.
        second[p] = std::min(second[p], std::max(cost, best[p]));
        if (cost < best[p]) index[p] = k;
        best[p] = std::min(best[p], cost);
      }
    }
  }

  Words index;
  Words best;
  Words second;
};

void ExpectPlainSelection(const Matcher& m) {
  Random random;
  Bytes left = random.Samples<u8>(m.entries, 0, 3 * m.count / 2);
  // Raising whole pixels by 0 to 39 spreads the best costs to both sides of the 35 tested below.
  for (size_t i = 0; i < m.entries; ++i) left[i] += i / m.count % 40;
  Bytes right = random.Samples<u8>(m.entries, 250, 255);
  const PlainWinners ofLeft(m, left);
  m.ForEachPixel([&](int x, int y) {  // every second match is confirmed
    const int k = ofLeft.index[m.Pixel(x, y)];
    const int column = x - m.params.dispMin - k;
    if (x % 2 == 0 && m.Contains(column, y)) right[m.Entry(column, y, k)] = 0;
  });
  const PlainWinners ofRight(m, right);

  Bytes rejected(m.pixels);
  Bytes confidence(m.pixels);
  m.ForEachPixel([&](int x, int y) {
    const size_t p = m.Pixel(x, y);
    const int column = x - m.params.dispMin - ofLeft.index[p];
    // A match outside the image cannot be contradicted, so it is not rejected.
    rejected[p] = m.Contains(column, y) && ofRight.index[m.Pixel(column, y)] != ofLeft.index[p];
    confidence[p] = rejected[p] ? 0 : 4;
    if (ofLeft.best[p] >= 35) return;
    // A best of 20 with a second of 31 adds 3, since 62 > 60; a second of 30 adds 1. The floor of
    // 1 keeps 0 against 1 from counting as distinct.
    confidence[p] += 2 * ofLeft.second[p] > 3 * std::max<int>(ofLeft.best[p], 1) ? 3 : 1;
    if (m.params.confidenceGapRule && ofLeft.second[p] - ofLeft.best[p] < 5) confidence[p] = 0;
  });

  const auto expectPlanes = [&] {
    EXPECT_EQ(m.Copy(m.workspace.wtaLeft), ofLeft.index);
    EXPECT_EQ(m.Copy(m.workspace.wtaRight), ofRight.index);
    EXPECT_EQ(m.Copy(m.workspace.bestCost), ofLeft.best);
    EXPECT_EQ(m.Copy(m.workspace.secondCost), ofLeft.second);
    EXPECT_EQ(m.Copy(m.workspace.maskPlane1), rejected);
    EXPECT_EQ(m.Copy(m.workspace.matchConfidence), confidence);
    EXPECT_EQ(m.Copy(m.workspace.matchConfidenceCopy), confidence);
    // No confidence exceeds 4 + 3, so a 9 that the next form fails to overwrite shows up.
    std::fill_n(m.workspace.matchConfidence, m.pixels, 9);
  };
  Sm_Wta_Select(left.data(), right.data());
  expectPlanes();
  const Words wide = Widened(left);
  Sm_Wta_Select16(wide.data(), Widened(right).data());
  expectPlanes();
  // Gets the left costs alone; what it needs of the right view must still be in the workspace from
  // the calls above.
  Sm_Planes_Confidence(PlaneMajor(wide, m.count).data());
  expectPlanes();

  Words best(m.pixels);
  EXPECT_EQ(Output<u16>(m.pixels, Sm_Wta16_Run, wide.data()), ofLeft.index);
  EXPECT_EQ(Output<u16>(m.pixels, Sm_Wta16_WithCost, best.data(), wide.data()), ofLeft.index);
  EXPECT_EQ(best, ofLeft.best);
  EXPECT_EQ(Sm_CostVector16_Min(wide.data()), ofLeft.best[0]);
}

TEST(Selection, EveryFormEqualsTheDefinition) {
  for (const int count : {3, 8, 24, 40, 64, 128}) {
    SCOPED_TRACE(count);
    const Matcher m({150, 3, count});
    ExpectPlainSelection(m);
    m.params.confidenceGapRule = 1;
    m.params.dispDirection = 1;
    m.params.dispMin = 0;
    ExpectPlainSelection(m);
  }
}

TEST(Selection, ChecksRoundTowardZero) {
  const Matcher m({6, 1, 8});
  const auto code = [](int sixteenths) { return u16(7 * 16 + sixteenths); };
  // Rounded and truncated, -39 is -1 and -2; -41 is -2 twice; -16 is 0 and -1.
  const Words left = {code(-39), code(-41), code(-16), code(0), code(-39), code(-41)};
  const Words right = {code(0), code(0), code(-41), code(-32), code(-16), code(-64)};
  Bytes mask = {7, 0, 0, 0, 0, 0};
  EXPECT_THAT(Output<u16>(6, Sm_LrCheckLenient, mask.data(), left.data(), right.data(), 1, 1),
              ElementsAre(left[0], left[1], left[2], kNone, kNone, left[5]));
  EXPECT_THAT(mask, ElementsAre(7, 0, 0, 1, 1, 0));
  // Pixel 4 shows what the last argument turns: -39 rounds to -1, which leads to column 5 (-64,
  // rejected) with 1, but to column 3 (-32, also -1, kept) with 0.
  EXPECT_THAT(Output<u16>(6, Sm_LrCheck, mask.data(), left.data(), right.data(), 1, 1),
              ElementsAre(kNone, kNone, kNone, kNone, kNone, left[5]));
  EXPECT_THAT(Output<u16>(6, Sm_LrCheck, mask.data(), left.data(), right.data(), 1, 0),
              ElementsAre(left[0], left[1], kNone, kNone, left[4], kNone));
}

TEST(Selection, SubpixelMethodsGiveWorkedValues) {
  // The parabola through 130, 100, 110 is lowest (130 - 110) / (2 * 40) = 1/4 step above index 10,
  // hence 160 + 4 = 164.
  const struct {
    u16 before, at, after;
    int fit, linear, parabola;
  } cases[] = {{130, 100, 110, 167, 166, 164}, {110, 100, 130, 153, 154, 156},
               {140, 100, 120, 165, 164, 163}, {100, 100, 120, 152, 152, 152},
               {150, 100, 101, 168, 168, 168}, {110, 100, 110, 160, 160, 160},
               {100, 100, 100, 152, 152, 160}};
  const Matcher m({1, 1, 64});
  for (const auto& c : cases) {
    Words costs(m.count, 500);
    std::copy_n(Words{c.before, c.at, c.after}.begin(), 3, &costs[9]);
    const auto refined = [&](const auto& refine, u16 index) {
      return Output<u16>(1, refine, &index, costs.data())[0];
    };
    EXPECT_EQ(refined(Sm_Subpixel_Run, 10), c.fit);
    // The last index has no upper neighbour, so it stays unrefined.
    EXPECT_EQ(refined(Sm_Subpixel_Run, 63), 63 * 16);
    const int byMethod[] = {160, c.parabola, c.fit, c.linear};
    for (m.params.subpixelMethod = 0; m.params.subpixelMethod < 4; ++m.params.subpixelMethod) {
      EXPECT_EQ(refined(Sm_Planes_Subpixel, 10), byMethod[m.params.subpixelMethod]);
    }
  }
}

TEST(Selection, HolesAreSteeredTowardTheBackground) {
  const Matcher m({6, 1, 2});
  const Words index = {kNone, 0, kNone, 1, kNone, 0};
  const Words cost = {300, 1, 400, 1, 100, 1, 310, 2, 410, 2, 110, 2};
  const auto changed = [&](const auto& change) {
    return Output<u16>(m.entries, change, cost.data(), index.data());
  };
  EXPECT_EQ(changed(Sm_Planes_ZeroInvalid), (Words{0, 1, 0, 1, 0, 1, 0, 2, 0, 2, 0, 2}));
  // The costs are plane by plane. Hole 2 lies between indexes 0 and 1 and is steered to 1: its
  // smaller cost less 255, 400 - 255 = 145, goes there. Hole 4 would fall below zero and stops at
  // 0.
  EXPECT_EQ(changed(Sm_Planes_HintNearest), (Words{45, 1, 400, 1, 100, 1, 310, 2, 145, 2, 0, 2}));
  EXPECT_EQ(changed(Sm_Planes_HintRuns), (Words{300, 1, 400, 1, 100, 1, 310, 2, 145, 2, 110, 2}));
}

TEST(Selection, PixelsThatShareAMatchAreNotUnique) {
  const Matcher m({5, 1, 8});
  // With dispMin at -7, pixels 0 and 2 both match column 4: 0 + 7 - 3 and 2 + 7 - 5.
  EXPECT_THAT(Output<u16>(5, Sm_Uniqueness_Check, Words{3, 3, 5, kNone, 5}.data()),
              ElementsAre(kNone, 3, kNone, kNone, 5));
}

TEST(Selection, VolumeSumsWrap) {
  const Matcher m({1, 1, 2});
  const Words volumes = {9, 9, 1, 65535, 10, 2, 100, 3};
  Words sum = {1000, 1000};
  // Together the two calls add all four volumes once; the second entry is 66549 - 65536 = 1013.
  EXPECT_EQ(Sm_Volume16_AddThree(sum.data(), volumes.data()), kPipeOk);
  Sm_Volume16_AddAlt(sum.data(), nullptr, volumes.data());
  EXPECT_THAT(sum, ElementsAre(1120, 1013));
}

}  // namespace
}  // namespace rq::test
