/*
 * Checks semi-global matching by computing it a second time in the plainest way and demanding
 * equal results. PlainView holds random input for one view; its Path aggregates costs along one
 * direction, Sum adds directions, and Select turns a sum into disparity maps. The tests compare
 * single paths first, then groups of paths, then whole drivers, which RunBothViews calls for both
 * views through the matcher's workspace. Select uses the library's own winner and subpixel calls,
 * so a difference here points to the aggregation. Parameters are read through the shared matcher
 * at each call, so an expected map holds for the settings in force when it was computed.
 */
#include "matching/sgm.h"

#include <array>

#include "matching/sgm_penalty.h"
#include "matching/variants/match16.h"
#include "matching/variants/plane_selection.h"
#include "matching/variants/serial_sgm.h"
#include "matching/variants/sgm_paths.h"
#include "matching/variants/volume_selection.h"
#include "tests/matching/matcher_setup.h"
#include "tests/support/threads.h"

namespace rq::test {
namespace {

// Steps of the eight directions; a path reaches (x, y) from (x - kDx, y - kDy). Directions r and r
// + 4 are opposite, so 0 to 3 run forward in row order and 4 to 7 backward.
constexpr int kDx[] = {1, 1, 0, -1, -1, -1, 0, 1};
constexpr int kDy[] = {0, 1, 1, 1, 0, -1, -1, -1};

/// Disparity codes and indexes of one view.
using Maps = std::pair<Words, Words>;

/// Random inputs of one view, and semi-global matching on them by its definition.
struct PlainView {
  PlainView(const Matcher& matcher, u32 seed) : m(matcher), random(seed) {
    m.ForEachPixel([&](int x, int y) {
      // Plateaus of about the critical length, often starting at a neighbour's winner.
      const int start = std::max<int>(m.count - random.Integer(6, 8), 0);
      if (random.Integer(0, 1)) std::fill_n(&cost[m.Entry(x, y, start)], m.count - start, 9);
      winners.push_back(std::max<int>(m.count - random.Integer(6, 8), 0));
    });
    // Has to come last, because the map is built from the finished costs and winners.
    Sm_PlateauMap_Build(plateau.data(), cost.data(), winners.data(), RowEntries(), m.width,
                        m.height, m.count);
  }

  int Difference(int channel, int x, int y, int r, int steps) const {
    return std::abs(image.At(channel, x, y) -
                    image.At(channel, x - steps * kDx[r], y - steps * kDy[r]));
  }

  SgmPenalty Penalty(int x, int y, int r) const {
    // A pixel with a neighbour outside the image gets the largest penalties, which also keeps the
    // differences below inside it.
    if (!m.Contains(x - 1, y - 1) || !m.Contains(x + 1, y + 1)) return {255, 765};
    const int chroma = std::max(Difference(1, x, y, r, 1), Difference(2, x, y, r, 1));
    // With colourConversion 0, chroma differences count double: 8 in channel 0 and 11 in channel 1
    // give 22 and so {25, 76}; otherwise they give 11 and {63, 191}. Stronger edges make a change
    // of disparity cheaper.
    const int gradient =
        std::max(Difference(0, x, y, r, 1), chroma * (m.params.colourConversion == 0 ? 2 : 1));
    if (gradient <= 10) return {255, 765};
    if (gradient <= 20) return {63, 191};
    return gradient <= 30 ? SgmPenalty{25, 76} : SgmPenalty{0, 50};
  }

  // Picks the penalty in three steps: none at all where the plateau rule applies, else that of the
  // last similar pixel before an edge behind this one, else the pixel's own.
  SgmPenalty AdaptedPenalty(int x, int y, int r) const {
    if (!m.Contains(x + 1, y + 1)) return Penalty(x, y, r);
    if (m.params.sgmPlateauRule && kDx[r] < 0 && m.Contains(x + 1, y - kDy[r])) {
      // Finds where the run of equal costs at the end of the pixel's entries begins.
      int start = m.count - 1;
      while (start > 0 && cost[m.Entry(x, y, start - 1)] == cost[m.Entry(x, y, start)]) --start;
      // Seven equal entries are enough (6 > 5), six are not. The winner compared is that of the
      // pixel the path comes from, since kDx is -1 here.
      if (m.count - 1 - start > 5 && winners[m.Pixel(x + 1, y - kDy[r])] == start) return {0, 0};
    }
    for (int s = 1; m.Contains(x - s * kDx[r], y - s * kDy[r]); ++s) {
      // The walk back is limited to half the census window plus 2 on each axis the path moves
      // along; a diagonal must stay within both limits.
      if (kDx[r] != 0 && s > m.params.censusWidth / 2 + 2) break;
      if (kDy[r] != 0 && s > m.params.censusHeight / 2 + 2) break;
      if (Difference(0, x, y, r, s) > 30 || Difference(1, x, y, r, s) > 20 ||
          Difference(2, x, y, r, s) > 20) {
        // If step 3 is the first to differ too much, the penalty two steps back is used; if step 1
        // does, it is the pixel's own.
        return Penalty(x - (s - 1) * kDx[r], y - (s - 1) * kDy[r], r);
      }
    }
    return Penalty(x, y, r);
  }

  Words Path(int r, bool adapted) const {
    Words path = Widened(cost);
    m.ForEachPixel([&](int column, int row) {
      // Mirrors the visiting order for negative steps, so that the pixel the path comes from is
      // finished before it is read.
      const int x = kDx[r] < 0 ? m.width - 1 - column : column;
      const int y = kDy[r] < 0 ? m.height - 1 - row : row;
      // A path starts here, and its first pixel keeps its plain cost.
      if (!m.Contains(x - kDx[r], y - kDy[r])) return;
      const SgmPenalty penalty = adapted ? AdaptedPenalty(x, y, r) : Penalty(x, y, r);
      const u16* before = &path[m.Entry(x - kDx[r], y - kDy[r])];
      const int least = *std::min_element(before, before + m.count);
      for (int k = 0; k < m.count; ++k) {
        int way = std::min<int>(before[k], least + penalty.p2);
        if (k > 0) way = std::min(way, before[k - 1] + penalty.p1);
        if (k < m.count - 1) way = std::min(way, before[k + 1] + penalty.p1);
        // Subtracting the least keeps paths from growing along the way: at most p2 is added to a
        // cost, so with byte costs no entry exceeds 255 + 765 = 1020 and eight paths fit 16 bits.
        path[m.Entry(x, y, k)] += way - least;
      }
    });
    return path;
  }

  Words Sum(std::initializer_list<int> directions, bool adapted = false) const {
    Words sum(m.entries);
    for (const int r : directions) {
      const Words path = Path(r, adapted);
      for (size_t i = 0; i < m.entries; ++i) sum[i] += path[i];
    }
    return sum;
  }

  Maps Select(const Words& sum) const {
    const Words index = Output<u16>(m.pixels, Sm_Wta16_Run, sum.data());
    return {Output<u16>(m.pixels, Sm_Subpixel_Run, index.data(), sum.data()), index};
  }

  /// Each pixel from the half with the smaller best cost, from `preferred` on a tie.
  Maps SelectBetter(const Words& preferred, const Words& other) const {
    Words chosen = preferred;
    for (size_t i = 0; i < m.entries; i += m.count) {
      if (Sm_CostVector16_Min(&other[i]) < Sm_CostVector16_Min(&preferred[i])) {
        // Copies all the pixel's entries, not just the best, so that subpixel refinement sees
        // neighbours from the same half.
        std::copy_n(&other[i], m.count, &chosen[i]);
      }
    }
    return Select(chosen);
  }

  const Matcher& m;
  // Must stay declared before image and cost, whose initializers draw from it; changing the order
  // of these members changes the test data.
  Random random;
  Image image = NoiseImage(random, m.width, m.height, 22, 40);
  Bytes cost = random.Samples<u8>(m.entries);
  Words winners;
  Bytes plateau = Bytes(2 * m.pixels);
};

/// The maps of both views from a driver.
template <typename Driver, typename Cost>
std::pair<Maps, Maps> RunBothViews(const Driver& driver, const std::vector<Cost>& costLeft,
                                   const std::vector<Cost>& costRight, const PlainView& left,
                                   const PlainView& right) {
  const Matcher& m = left.m;
  Words dispLeft(m.pixels);
  Words dispRight(m.pixels);
  // The drivers take no winners as an argument, so those of the right view are put in the
  // workspace before the call.
  std::copy(right.winners.begin(), right.winners.end(), m.workspace.wtaRight);
  EXPECT_EQ(driver(dispLeft.data(), dispRight.data(), costLeft.data(), costRight.data(),
                   left.image.data(), right.image.data()),
            kPipeOk);
  return {{dispLeft, m.Copy(m.workspace.sgmWtaLeft)}, {dispRight, m.Copy(m.workspace.sgmWtaRight)}};
}

// Width, height and number of disparities. The single column and single row leave no pixel with
// all its neighbours, and diagonal paths there never get past their first pixel.
constexpr Shape kShapes[] = {{41, 13, 16}, {9, 17, 64}, {12, 9, 40}, {7, 5, 128},
                             {6, 4, 2},    {1, 5, 8},   {5, 1, 24}};

TEST(Sgm, EveryDirectionEqualsTheDefinition) {
  for (const Shape shape : kShapes) {
    Matcher m(shape);
    // The census size sets how far the adapted penalty looks back, so both sizes are covered; 64
    // disparities also switch the chroma weighting.
    if (m.count != 40) m.UseLargeCensus();
    m.params.colourConversion = m.count == 64;
    const PlainView view(m, 1);
    const Bytes image = view.image.Interleaved();
    const Words wide = Widened(view.cost);
    for (int r = 0; r < 8; ++r) {
      SCOPED_TRACE(testing::Message() << shape << ", direction " << r);
      const Words adapted = view.Path(r, true);
      const Words plain = view.Path(r, false);
      EXPECT_EQ(Output<u16>(m.entries, Sm_SgmPath_Aggregate, view.cost.data(), image.data(), r,
                            view.plateau.data()),
                adapted);
      // Without a plateau map this form is expected to use the plain penalties throughout.
      EXPECT_EQ(
          Output<u16>(m.entries, Sm_SgmPath16_Aggregate, wide.data(), image.data(), r, nullptr),
          plain);
      EXPECT_EQ(Output<u16>(m.entries, Sm_SerialPath_Aggregate, PlaneMajor(wide, m.count).data(),
                            view.image.data(), r),
                PlaneMajor(plain, m.count));
    }
  }
}

TEST(Sgm, CostsAtTheTopOfTheRangeStayExact) {
  const Matcher m({2, 1, 3});
  const Words cost = {30005, 30002, 30009, 30001, 30004, 30000};
  const Words penalty = {0, 0, 3, 1000};
  // For the second pixel the least before is 30002 and p1 is 3, so the entries gain 3, 0 and 3. On
  // the way 30001 + 30005 = 60006 must not be taken for a negative 16-bit number.
  EXPECT_EQ(Output<u16>(m.entries, Sm_SgmPath16_Right, cost.data(), penalty.data()),
            (Words{30005, 30002, 30009, 30004, 30004, 30003}));
}

TEST(Sgm, BothViewsEqualTheDefinitionOnAnyTeam) {
  for (const Shape shape : kShapes) {
    SCOPED_TRACE(shape);
    const Matcher m(shape);
    m.params.sgmPlateauRule = m.count != 40;
    const PlainView left(m, 1);
    const PlainView right(m, 2);
    // The left view sums the upward directions with plain penalties, the right view the downward
    // ones with adapted penalties; both add the two horizontal ones.
    const std::pair expected(left.Select(left.Sum({5, 6, 7, 0, 4})),
                             right.Select(right.Sum({1, 2, 3, 0, 4}, true)));
    // The team size may change how the work is divided but not a single result.
    for (const int threads : {1, 3, 8}) {
      const ScopedTeamSize team(threads);
      EXPECT_EQ(RunBothViews(Sm_Sgm_Run, left.cost, right.cost, left, right), expected);
    }
    EXPECT_EQ(RunBothViews(Sm_Sgm_Run16, Widened(left.cost), Widened(right.cost), left, right),
              expected);
  }
}

TEST(Sgm, TasksSumFiveAdaptedDirections) {
  const Matcher m({19, 11, 16});
  const PlainView view(m, 1);
  for (const u32 upSet : {0, 1}) {
    // Both sets contain the horizontal directions 0 and 4; upSet swaps the three downward ones for
    // the three upward ones.
    const Maps expected =
        view.Select(upSet ? view.Sum({0, 4, 5, 6, 7}, true) : view.Sum({0, 1, 2, 3, 4}, true));
    for (const int threads : {1, 3, 8}) {
      const ScopedTeamSize team(threads);
      Words work(4 * m.entries);
      Maps maps{Words(m.pixels), Words(m.pixels)};
      Sm_Sgm_RunTasks(maps.first.data(), maps.second.data(), Widened(view.cost).data(),
                      view.image.Interleaved().data(), work.data(), work.data(),
                      view.plateau.data(), upSet);
      EXPECT_EQ(maps, expected);
    }
  }
}

TEST(Sgm, ThreePathsTogetherSumTheirSingleForms) {
  using Single = void (*)(u16*, const u16*, const u16*);
  using Triple = void (*)(u16*, const u16*, const u16*, const u16*, const u16*);
  const std::pair<Triple, std::array<Single, 3>> sets[] = {
      {Sm_SgmPaths_Down3, {Sm_SgmPath16_DownRight, Sm_SgmPath16_Down, Sm_SgmPath16_DownLeft}},
      {Sm_SgmPaths_Up3, {Sm_SgmPath16_UpLeft, Sm_SgmPath16_Up, Sm_SgmPath16_UpRight}}};
  for (const Shape shape : kShapes) {
    SCOPED_TRACE(shape);
    const Matcher m(shape);
    Random random;
    // Sums of three such paths wrap around.
    const Words cost = random.Samples<u16>(m.entries, 0, 31000);
    std::vector<Words> penalties;
    for (int i = 0; i < 3; ++i) {
      penalties.push_back(Words(2 * m.pixels));
      for (size_t p = 0; p < m.pixels; ++p) {
        penalties[i][2 * p] = random.Integer(0, 600);
        penalties[i][2 * p + 1] = random.Integer(0, 765);
      }
    }
    // With zero penalties the cheapest way always equals the least, so each path returns its costs
    // unchanged and three of them give three times the cost, modulo 65536.
    const Words still(2 * m.pixels);
    Words thrice(m.entries);
    for (size_t i = 0; i < m.entries; ++i) thrice[i] = 3 * cost[i];
    for (const auto& [triple, singles] : sets) {
      Words sum(m.entries);
      for (int i = 0; i < 3; ++i) {
        const Words path = Output<u16>(m.entries, singles[i], cost.data(), penalties[i].data());
        for (size_t e = 0; e < m.entries; ++e) sum[e] += path[e];
      }
      // The penalty arrays follow the order of the single forms in the set; swapping two would
      // pair a direction with another's penalties.
      EXPECT_EQ(Output<u16>(m.entries, triple, cost.data(), penalties[0].data(),
                            penalties[1].data(), penalties[2].data()),
                sum);
      EXPECT_EQ(
          Output<u16>(m.entries, triple, cost.data(), still.data(), still.data(), still.data()),
          thrice);
    }
  }
}

TEST(Sgm, SerialMethodsCombineTheirDirections) {
  const Matcher m({19, 11, 8});
  const PlainView left(m, 1);
  const PlainView right(m, 2);
  const auto run = [&](u8 method) {
    m.params.finalSelectMethod = method;
    return RunBothViews(Sm_SerialSgm_Run, PlaneMajor(Widened(left.cost), m.count),
                        PlaneMajor(Widened(right.cost), m.count), left, right);
  };
  const auto forward = [](const PlainView& view) { return view.Sum({0, 1, 2, 3}); };
  const auto backward = [](const PlainView& view) { return view.Sum({4, 5, 6, 7}); };
  const auto all = [](const PlainView& view) { return view.Sum({0, 1, 2, 3, 4, 5, 6, 7}); };
  const Maps leftHalves = left.SelectBetter(forward(left), backward(left));

  EXPECT_EQ(run(kSelectRaw),
            std::pair(left.Select(Widened(left.cost)), right.Select(Widened(right.cost))));
  EXPECT_EQ(run(kSelectEight), std::pair(left.Select(all(left)), right.Select(all(right))));
  EXPECT_EQ(run(kSelectFour), std::pair(left.Select(backward(left)), right.Select(forward(right))));
  // Differs from the turned method below only where the right view's halves have equal best costs,
  // as the smaller cost wins in both.
  EXPECT_EQ(run(kSelectHalves),
            std::pair(leftHalves, right.SelectBetter(forward(right), backward(right))));
  // Turning a view exchanges its halves.
  EXPECT_EQ(run(kSelectTurned),
            std::pair(leftHalves, right.SelectBetter(backward(right), forward(right))));
  // An unknown method must write nothing: the disparities stay at their initial zeros and the
  // indexes as the previous run left them, so this copy is taken between the two runs.
  const Maps untouched{Words(m.pixels), m.Copy(m.workspace.sgmWtaLeft)};
  EXPECT_EQ(run(kSelectTurned + 2).first, untouched);
  m.params.dispDirection = 1;
  m.params.dispMin = 0;
  // A positive direction exchanges the halves of both views. The expected maps are computed after
  // the change because winner selection breaks ties by direction.
  EXPECT_EQ(run(kSelectFour), std::pair(left.Select(forward(left)), right.Select(backward(right))));
}

}  // namespace
}  // namespace rq::test
