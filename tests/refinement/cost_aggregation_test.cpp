/*
 * Checks the cost aggregation over cross-shaped regions, with adaptive weights and with a box
 * filter. The fixture holds two guides and a random cost volume of eight planes, stored one after
 * another. Its reference for cross regions walks each region pixel by pixel, while the other tests
 * compute the expected mean directly or by hand.
 */
#include <gmock/gmock.h>

#include <cmath>

#include "refinement/variants/adaptive_weights.h"
#include "refinement/variants/cross_aggregation.h"
#include "tests/refinement/working_maps.h"

namespace rq::test {
namespace {

class CostAggregation : public testing::Test, protected WorkingMaps {
 protected:
  static constexpr int kPlanes = 8;

  CostAggregation() : WorkingMaps(13, 9, kPlanes) {}

  /// Over regions of `own`, cut to those of `other` if that is given.
  Map PlainCrossMeans(const Records& own, const Records* other, bool rightView) const {
    Map means(costs.size(), params.outOfRangeCost);
    for (int k = 0; k < kPlanes; ++k) {
      // The last plane stands for no shift and plane 0 for 7 pixels, to the right from the left
      // view and to the left from the right view.
      const int shift = (rightView ? -1 : 1) * (kPlanes - 1 - k);
      // A fresh copy for each plane, because the arms are cut to those of a different partner
      // pixel at each shift.
      Records arms = own;
      ForEachPixel([&](int x, int y) {
        if (!other || !Contains(x + shift, y)) return;
        for (const auto arm : {&CrossArmRecord::left, &CrossArmRecord::right, &CrossArmRecord::up,
                               &CrossArmRecord::down}) {
          arms[At(x, y)].*arm = std::min(own[At(x, y)].*arm, (*other)[At(x + shift, y)].*arm);
        }
      });
      ForEachPixel([&](int x, int y) {
        if (!Contains(x + shift, y) && (rightView || params.extraWidth == 0)) return;
        int sum = 0, count = 0;
        ForEachInRegion(arms, x, y, [&](int q) {
          // Costs out of range are left out of both sum and count. A region with nothing else
          // keeps the fill value, which the test provokes by blanking the whole of plane 5.
          if (costs[k * size + q] != params.outOfRangeCost) sum += costs[k * size + q], ++count;
        });
        if (count > 0) means[k * size + At(x, y)] = sum / count;
      });
    }
    return means;
  }

  const Bytes left = PatchyGuide();
  const Bytes right = PatchyGuide();
  std::vector<i16> costs = random.Samples<i16>(kPlanes * size, 0, 235);
  Map out = Map(costs.size());
};

TEST_F(CostAggregation, AveragesOverCrossRegions) {
  for (size_t i = 0; i < costs.size(); i += 3) costs[i] = params.outOfRangeCost;
  std::fill_n(&costs[5 * size], size, params.outOfRangeCost);
  const Records arms[] = {RecordsOf(left), RecordsOf(right)};
  for (const int extraWidth : {0, kPlanes}) {
    params.extraWidth = extraWidth;
    for (const u8 view : {0, 1}) {
      Ref_CrossCostAggregate(out.data(), costs.data(), (view ? right : left).data(), view);
      EXPECT_EQ(out, PlainCrossMeans(arms[view], nullptr, view));
      Ref_CrossCostAggregateTwoView(out.data(), costs.data(), left.data(), right.data(), view);
      EXPECT_EQ(out, PlainCrossMeans(arms[view], &arms[1 - view], view));
    }
  }
}

TEST_F(CostAggregation, AveragesWithAdaptiveWeights) {
  params.aggRadiusX = 4;
  params.aggRadiusY = 2;
  Ref_AswAggregate(out.data(), costs.data(), left.data());
  ForEachPixel([&](int x, int y) {
    const int p = At(x, y);
    // Each pixel is checked in one plane only, and the planes take turns from pixel to pixel.
    const int plane = p % kPlanes * size;
    f64 sum = 0, weights = 0;
    ForEachIn(x - 4, y - 2, x + 4, y + 2, [&](int u, int v) {
      const auto step = [&](int c) {
        return std::abs(left[c * size + p] - left[c * size + At(u, v)]);
      };
      const f64 weight = std::exp(-std::max({step(0), 2 * step(1), 2 * step(2)}) / 5.0 -
                                  std::hypot(u - x, v - y) / 15);
      sum += weight * costs[plane + At(u, v)];
      weights += weight;
    });
    // The result is cut to a whole number and lies less than 1 below the mean. Adding 0.5 centres
    // that range, and the extra 0.001 leaves room for rounding.
    EXPECT_NEAR(out[plane + p] + 0.5, sum / weights, 0.501);
  });
}

TEST_F(CostAggregation, WeightedMeanTruncatesTowardZero) {
  costs[At(1, 0)] = -10;
  costs[At(1, 1)] = 3;
  const f32 weights[] = {3, 1};
  // The sum is 3 * -10 + 1 * 3 = -27, and -27 / 4 = -6.75 becomes -6, not -7. The second call has
  // an empty window and a total weight of 0, for which the mean is 0.
  EXPECT_EQ(Ref_WeightedWindowMean(&costs[At(0, 1)], weights, 1, 1, -1, 0, 4), -6);
  EXPECT_EQ(Ref_WeightedWindowMean(costs.data(), weights, 0, 0, 1, 0, 0), 0);
}

TEST_F(CostAggregation, BoxFilterSmoothsEachPlaneAlone) {
  Bytes volume(costs.size());
  const int peak = 7 * size + At(5, 0);
  volume[peak] = 90;
  Bytes smoothed(volume.size());
  Ref_CostVolume_BoxFilter(smoothed.data(), volume.data());
  EXPECT_EQ(smoothed, volume);

  // A radius of 1 spreads the 90 over three pixels of its row as 30 each. With the radius left as
  // it was, the volume came back unchanged.
  params.costMeanRadiusX = 1;
  Ref_CostVolume_BoxFilter(smoothed.data(), volume.data());
  std::fill_n(&volume[peak - 1], 3, 30);
  EXPECT_EQ(smoothed, volume);
}

}  // namespace
}  // namespace rq::test
