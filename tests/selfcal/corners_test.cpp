/*
 * Compares the corner detectors with a plain version written from the definition: `PlainScore`
 * rates a pixel, `PlainPassing` applies the threshold and `PlainDetect` also suppresses
 * neighbours. Noise images are searched both ways and the lists must agree, order included. Small
 * drawn images then show which corner is put first and how positions are refined below a pixel.
 * The grid search is rebuilt cell by cell from the detector and its retest.
 */
#include <gmock/gmock.h>

#include <map>
#include <set>

#include "selfcal/features/grid_detection.h"
#include "selfcal/features/segment_test.h"
#include "selfcal/variants/fast_variants.h"
#include "selfcal/variants/subpixel.h"
#include "tests/selfcal/test_image.h"

namespace rq {
namespace {

using test::GreyImage;
using testing::ElementsAre;

// Neighbours on the circle follow one another, so a run of indices modulo 16 is an arc. It reaches
// 3 pixels out, so a tested pixel must lie at least that far inside the image.
constexpr FeaturePoint32 kCircle[16] = {{0, 3},  {1, 3},  {2, 2},  {3, 1},   {3, 0},   {3, -1},
                                        {2, -2}, {1, -3}, {0, -3}, {-1, -3}, {-2, -2}, {-3, -1},
                                        {-3, 0}, {-3, 1}, {-2, 2}, {-1, 3}};

// Takes the weakest difference along each arc, for brighter and for darker arcs, and keeps the
// best. Less 1, that is the highest threshold which the whole arc still exceeds: a lone pixel of
// 21 on black scores 20.
int PlainScore(const GreyImage& image, FeaturePoint32 p, int arc) {
  int best = -255;
  for (const int sign : {1, -1}) {
    for (int start = 0; start < 16; ++start) {
      int weakest = 255;
      for (int k = start; k < start + arc; ++k) {
        const int other = image.At(p.x + kCircle[k % 16].x, p.y + kCircle[k % 16].y);
        weakest = std::min(weakest, sign * (other - image.At(p.x, p.y)));
      }
      best = std::max(best, weakest);
    }
  }
  return best - 1;
}

/// Columns x0 <= x < x1 of rows y0 <= y < y1.
CornerList Rectangle(int x0, int x1, int y0, int y1) {
  CornerList points;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) points.push_back({x, y});
  }
  return points;
}

CornerList PlainPassing(const GreyImage& image, CornerList points, int arc, int threshold) {
  std::erase_if(points, [&](FeaturePoint32 p) { return PlainScore(image, p, arc) < threshold; });
  return points;
}

CornerList PlainDetect(const GreyImage& image, const CornerList& points, int arc, int threshold) {
  CornerList corners = PlainPassing(image, points, arc, threshold);
  std::map<std::pair<int, int>, int> scores;
  // Scores are kept for each passing corner before any is removed, so a suppressed corner still
  // suppresses its neighbours.
  for (const FeaturePoint32 p : corners) scores[{p.x, p.y}] = PlainScore(image, p, arc);
  std::erase_if(corners, [&](FeaturePoint32 p) {
    int asGood = 0;
    for (const FeaturePoint32 q : Rectangle(p.x - 1, p.x + 2, p.y - 1, p.y + 2)) {
      // `contains` is asked first because `[]` would add a missing pixel with a score of 0.
      asGood += scores.contains({q.x, q.y}) && scores[{q.x, q.y}] >= scores[{p.x, p.y}];
    }
    // A corner always counts itself, so a second one means a neighbour is as good; two equal
    // neighbours both go.
    return asGood > 1;
  });
  return corners;
}

TEST(Fast, ScoresFollowTheDefinition) {
  const GreyImage image = test::Noise(40, 40);
  const CircleOffsets circle = CircleFor(image.width);
  for (const FeaturePoint32 p : Rectangle(3, 37, 3, 37)) {
    const u8* pixel = &image.At(p.x, p.y);
    ASSERT_EQ(Feat_Fast9ArcScore(pixel, circle.data()), PlainScore(image, p, 9));
    // The scores with a threshold never fall below it, while the arc score above has no such
    // floor.
    ASSERT_EQ(Feat_Fast9Score(pixel, circle.data(), 20), std::max(PlainScore(image, p, 9), 20));
    ASSERT_EQ(Feat_Fast12Score(pixel, circle.data(), 5), std::max(PlainScore(image, p, 12), 5));
  }
}

TEST(Fast, DetectionFollowsTheDefinitionAtAnyWidth) {
  // Few grey levels give equal scores to many neighbours.
  for (const int range : {8, 255}) {
    // With a margin of 3 on each side, a width of 6 leaves no column to search and 7 leaves one.
    for (const int width : {6, 7, 11, 21, 38, 39, 77}) {
      const GreyImage image = test::Noise(width, 30, 255 - range, 255, width);
      const int threshold = range / 8;
      EXPECT_EQ(Feat_Fast12Detect(image.data(), width, threshold, 3, width - 3, 3, 27),
                PlainDetect(image, Rectangle(3, width - 3, 3, 27), 12, threshold))
          << width;
    }
  }
}

TEST(Fast, RetestsSuppressAgain) {
  const GreyImage image = test::Noise(40, 40);
  const CornerList all = Rectangle(3, 37, 3, 37);
  // Given each pixel of the area as a candidate, a retest must find what a detection over that
  // area finds.
  EXPECT_EQ(Feat_Fast12Retest(image.data(), all, 40, 25), PlainDetect(image, all, 12, 25));
  EXPECT_EQ(Feat_Fast9Retest(image.data(), all, 40, 25), PlainDetect(image, all, 9, 25));
}

TEST(Fast9, WidensOnlyRectanglesClearOfTheBorder) {
  const GreyImage image = test::Noise(64, 64);
  // The upper limits are inclusive: 10 to 20 widens by 2 to 8 to 22, written as 8 and 23. A
  // rectangle that reaches the border on even one side is only cut to 3 to 60, and its other sides
  // stay put. From 4 to 59 it is widened first and then cut.
  const struct {
    int x0, x1, y0, y1;
    CornerList searched;
  } cases[] = {
      {10, 20, 10, 20, Rectangle(8, 23, 8, 23)},
      {0, 100, 0, 100, Rectangle(3, 61, 3, 61)},
      {10, 100, 10, 20, Rectangle(10, 61, 10, 21)},
      {4, 59, 4, 59, Rectangle(3, 61, 3, 61)},
      {70, 80, 10, 20, {}},
  };
  for (const auto& c : cases) {
    // The region search keeps neighbouring corners; only the detection below suppresses them.
    EXPECT_EQ(Feat_Fast9DetectRegion(image.data(), 64, 64, 64, 15, c.x0, c.x1, c.y0, c.y1),
              PlainPassing(image, c.searched, 9, 15));
    EXPECT_EQ(Feat_Fast9Detect(image.data(), 64, 64, 64, 15, c.x0, c.x1, c.y0, c.y1),
              PlainDetect(image, c.searched, 9, 15));
  }
}

TEST(Fast9, CopiesTheFirstBestCornerToTheFront) {
  GreyImage image(50, 9);
  EXPECT_THAT(Feat_Fast9DetectBest(image.data(), 50, 9, 50, 1, 0, 49, 0, 8), testing::IsEmpty());
  image.At(10, 4) = 6;
  image.At(20, 4) = image.At(30, 4) = 10;
  image.At(40, 4) = 4;
  // The best corner overwrites the first entry, so (10, 4) is lost and (20, 4) appears twice. Of
  // the two equal ones the earlier wins.
  EXPECT_EQ(Feat_Fast9DetectBest(image.data(), 50, 9, 50, 1, 0, 49, 0, 8),
            (CornerList{{20, 4}, {20, 4}, {30, 4}, {40, 4}}));
}

TEST(Fast9, SubPixelPositionsAreVerticesOfTheScores) {
  // On black, a lone pixel scores its grey level less 1.
  GreyImage peak(16, 16);
  peak.At(7, 6) = 11, peak.At(8, 6) = 21, peak.At(9, 6) = 15;
  GreyImage slope(16, 16);
  slope.At(5, 8) = 31, slope.At(5, 9) = 21, slope.At(5, 10) = 15;

  const FeaturePoint32 corner = {8, 6};
  std::array<f64, 2> position{};
  Feat_Fast9RefineCorners(&corner, 1, peak.data(), 16, 0, position.data());
  // The scores 10, 20 and 14 put the vertex at (10 - 14) / (2 * (10 - 40 + 14)) = 0.125 to the
  // right; above and below are alike, so y stays.
  EXPECT_THAT(position, ElementsAre(8.125, 6));
  // A threshold of 20 lifts the scores beside the corner to 20 as well, and with no slope left the
  // position stays whole.
  Feat_Fast9RefineCorners(&corner, 1, peak.data(), 16, 20, position.data());
  EXPECT_THAT(position, ElementsAre(8, 6));

  const i16 pair[] = {8, 6, 5, 9};
  PointMatch refined{};
  Feat_Fast9RefinePairs(pair, 1, peak.data(), slope.data(), 16, 0, &refined);
  // The scores 30, 20 and 14 of the second point have their vertex 2 pixels away, at y = 11. This
  // form leaves the point at 9, while the reversed one below moves it to 11 and returns the two
  // points in the other order.
  EXPECT_EQ(refined, (PointMatch{8.125, 6, 5, 9}));
  Feat_Fast9RefinePairsReversed(pair, 1, slope.data(), peak.data(), 16, 0, &refined);
  EXPECT_EQ(refined, (PointMatch{5, 11, 8.125, 6}));
}

CornerList GridDetect(const GreyImage& image, int top, int bottom, int left, int right, int block) {
  std::vector<FeaturePoint16> points(kMaxGridCorners);
  // Starts at 1 so that a search which finds nothing has to write the 0 itself.
  u16 count = 1;
  Feat_GridDetect(points.data(), &count, image.data(), image.width, image.height, top, bottom, left,
                  right, block);
  CornerList corners;
  for (int i = 0; i < count; ++i) corners.push_back({points[i].x, points[i].y});
  return corners;
}

TEST(GridDetection, EqualsRetestingEachCellAtRisingThresholds) {
  const GreyImage image = test::Noise(320, 240);
  // The search begins 2 pixels outside the margins but at least 3 inside the image, and is cut
  // into 10 x 10 cells, rounded down. In the second case x runs from 10 to 291, and 281 / 10 gives
  // cells 28 wide.
  const struct {
    int top, bottom, left, right, block, x0, y0, cellW, cellH;
  } cases[] = {{4, 4, 4, 4, 1, 3, 3, 31, 23}, {32, 17, 12, 31, 6, 10, 30, 28, 19}};
  for (const auto& c : cases) {
    CornerList expected;
    int threshold = 0;
    for (const FeaturePoint32 cell : Rectangle(0, 10, 0, 10)) {
      const int x = c.x0 + cell.x * c.cellW;
      const int y = c.y0 + cell.y * c.cellH;
      CornerList list = Feat_Fast12Detect(image.data(), 320, 10, x, x + c.cellW, y, y + c.cellH);
      // Corners beyond the margins go only after detection, so they have already suppressed their
      // neighbours.
      std::erase_if(list, [&](FeaturePoint32 p) {
        return p.x < c.left || p.x >= 320 - c.right || p.y < c.top || p.y >= 240 - c.bottom;
      });
      // A retest starts from the whole list and not from the thinned one, so a corner dropped from
      // a shared block can come back once a stronger threshold removes its rival.
      for (threshold = 10;; list = Feat_Fast12Retest(image.data(), list, 320, threshold += 5)) {
        std::set<std::pair<int, int>> taken;
        CornerList kept;
        for (const FeaturePoint32 p : list) {
          // Only the first corner in each block is kept, whatever its score.
          if (taken.insert({p.x / c.block, p.y / c.block}).second) kept.push_back(p);
        }
        // More than 10 corners send the cell on to the next threshold, 5 higher.
        if (kept.size() > 10) continue;
        expected.insert(expected.end(), kept.begin(), kept.end());
        break;
      }
    }
    EXPECT_EQ(GridDetect(image, c.top, c.bottom, c.left, c.right, c.block), expected);
    // The threshold left behind is that of the last cell.
    EXPECT_EQ(FeatLastFastThreshold, threshold);
  }
}

TEST(GridDetection, FindsNothingAmongTooManyEqualCornersOrInTinyImages) {
  GreyImage dots(320, 240);
  for (const FeaturePoint32 p : Rectangle(0, 80, 0, 60)) dots.At(4 * p.x, 4 * p.y) = 255;
  EXPECT_THAT(GridDetect(dots, 4, 4, 4, 4, 1), testing::IsEmpty());
  // Each cell holds at least 7 x 5 lone dots, all scoring 254. They pass together up to 250 and
  // fail together at 255, so no threshold leaves 10 or fewer but more than none.
  EXPECT_EQ(FeatLastFastThreshold, 255);
  EXPECT_THAT(GridDetect(test::Noise(5, 90), 4, 4, 4, 4, 1), testing::IsEmpty());
  // Margins of 32 above and below use up more than the 40 rows.
  EXPECT_THAT(GridDetect(test::Noise(90, 40), 32, 32, 4, 4, 1), testing::IsEmpty());
}

}  // namespace
}  // namespace rq
