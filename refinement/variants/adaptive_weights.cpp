/*
 * Smooths each plane of a cost volume with weights taken from a guide image. Ref_AswAggregate
 * builds the colour and spatial tables once, then lets Ref_AswWindowWeights fill a window of
 * weights for each pixel and applies that window to the costs of every disparity. Weights are
 * packed row by row without gaps, so the writer and WeightedSum must be given the same bounds. The
 * settings are read anew in each function and must not change between building the tables and
 * using them.
 */
#include "refinement/variants/adaptive_weights.h"

#include <cmath>

#include "refinement/regions/colour_match.h"
#include "refinement/regions/working_map.h"

namespace rq {
namespace {

f32 WeightedSum(const i16* origin, const f32* weights, int xFirst, int xLast, int yFirst,
                int yLast) {
  // Coordinates count from `origin`, so negative ones reach left and up, and the bounds must keep
  // them inside the plane.
  const Plane<const i16> costs = WorkingPlane(origin);
  f32 sum = 0;
  for (int y = yFirst; y <= yLast; ++y) {
    for (int x = xFirst; x <= xLast; ++x) sum += *weights++ * costs.At(x, y);
  }
  return sum;
}

int ColourStep(const SmParams& params, const Colour& a, const Colour& b) {
  // The channel that differs most decides: factors 1, 2, 2 and differences 10, 4, 7 give max(10,
  // 8, 14) = 14.
  const int difference = std::max({params.aggColourFactorY * AbsDiff(a[0], b[0]),
                                   params.aggColourFactorC1 * AbsDiff(a[1], b[1]),
                                   params.aggColourFactorC2 * AbsDiff(a[2], b[2])});
  // The last step stands for all larger differences, which keeps the result a valid table index.
  return std::min(difference, kAswColourSteps - 1);
}

}  // namespace

void Ref_AswColourTable_Build(f32* table) {
  const f32 falloff = 1 / Sm_Params_Get()->aggColourSigma;
  for (int i = 0; i < kAswColourSteps; ++i) table[i] = std::exp(static_cast<f32>(-i) * falloff);
}

void Ref_AswSpatialTable_Build(f32* table) {
  const SmParams& params = *Sm_Params_Get();
  const f64 falloff = 1.0 / params.aggSpatialSigma;
  // Weights depend only on the size of an offset, so one quadrant is enough and readers pass
  // absolute offsets.
  for (int dy = 0; dy <= params.aggRadiusY; ++dy) {
    for (int dx = 0; dx <= params.aggRadiusX; ++dx) {
      *table++ = static_cast<f32>(std::exp(-falloff * std::sqrt(Square(dx) + Square(dy))));
    }
  }
}

f32 Ref_AswWindowWeights(f32* weights, const u8* guideAtPixel, i32 dxFirst, i32 dxLast, i32 dyFirst,
                         i32 dyLast, const f32* colourTable, const f32* spatialTable) {
  const SmParams& params = *Sm_Params_Get();
  const ConstPlane8 guide = WorkingPlane(guideAtPixel);
  const Plane<const f32> spatial{spatialTable, params.aggRadiusX + 1, params.aggRadiusY + 1};
  const Colour centre = ColourAt(guide, 0, 0);
  f32 sum = 0;
  for (int dy = dyFirst; dy <= dyLast; ++dy) {
    for (int dx = dxFirst; dx <= dxLast; ++dx) {
      *weights = colourTable[ColourStep(params, centre, ColourAt(guide, dx, dy))] *
                 spatial.At(std::abs(dx), std::abs(dy));
      sum += *weights++;
    }
  }
  // The centre weighs exp(0) * exp(0) = 1, so the sum of a window that includes it is at least 1
  // and can be divided by.
  return sum;
}

i32 Ref_WeightedWindowMean(const i16* origin, const f32* weights, i32 xFirst, i32 xLast, i32 yFirst,
                           i32 yLast, f32 weightSum) {
  return SaturateCast<i32>(WeightedSum(origin, weights, xFirst, xLast, yFirst, yLast) / weightSum);
}

void Ref_AswAggregate(u16* out, const i16* costs, const u8* guide) {
  const SmParams& params = *Sm_Params_Get();
  const int rx = params.aggRadiusX;
  const int ry = params.aggRadiusY;
  f32 colourTable[kAswColourSteps];
  Buffer<f32> spatialTable(Area(rx + 1, ry + 1));
  Ref_AswColourTable_Build(colourTable);
  Ref_AswSpatialTable_Build(spatialTable.data());

  // Room for an uncut window; one cut at the border fills only the front of it.
  ThreadScratch<f32> weights(Area(2 * rx + 1, 2 * ry + 1));
  ForEachRow([&](int y) {
    // With a radius of 3, row 1 gives -1 here, so the window starts at row 0.
    const int up = -std::min(y, ry);
    const int down = std::min(params.height - 1 - y, ry);
    for (int x = 0; x < params.width; ++x) {
      const int left = -std::min(x, rx);
      const int right = std::min(params.width - 1 - x, rx);
      const size_t pixel = Area(params.width, y) + x;
      // The weights depend on the guide alone, so one window and one reciprocal serve all
      // disparities of the pixel.
      const f32 scale = 1 / Ref_AswWindowWeights(weights.Mine(), guide + pixel, left, right, up,
                                                 down, colourTable, spatialTable.data());
      for (int k = 0; k < params.dispCount; ++k) {
        const size_t i = Area(params.pixelCount, k) + pixel;
        const f32 sum = WeightedSum(costs + i, weights.Mine(), left, right, up, down);
        out[i] = static_cast<u16>(SaturateCast<i32>(sum * scale));
      }
    }
  });
}

}  // namespace rq
