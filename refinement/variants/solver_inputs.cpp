#include "refinement/variants/solver_inputs.h"

#include <algorithm>
#include <span>
#include <utility>
#include <vector>

#include "base/disparity.h"
#include "base/plane.h"
#include "image/variants/rgb_conversions.h"
#include "matching/workspace.h"
#include "refinement/solver/disparity_refine.h"

namespace rq {
namespace {

MatchConfidence8 CostConfidence(u16 disparity, std::span<const u16> costs) {
  constexpr int kLowCost = 34;
  constexpr int kModerateCost = 99;
  constexpr int kDistinctGap = 100;
  constexpr int kLowCostGap = 254;
  constexpr int kRatioUnit = 256;
  constexpr int kDistinctRatio = 3 * kRatioUnit;

  int least = costs.front();
  int before = least;
  for (const int cost : costs) {
    if (cost < least) before = std::exchange(least, cost);
  }
  const int gap = before - least;
  const bool low = least <= kLowCost;
  if (low && gap <= kLowCostGap) return 0;
  const bool distinct =
      least <= kModerateCost ? gap > kDistinctGap : before * kRatioUnit / least > kDistinctRatio;
  return (disparity != kDispNone ? kConfidenceConsistent : 0) +
         (distinct ? kConfidenceDistinct : 0) + (low ? kConfidenceLowCost : 0);
}

/// Even positions copy a sample; odd ones take the truncated mean of two, along the row first.
u8 DoubledLevel(ConstPlane8 half, int x, int y) {
  const auto between = [](int position, int length, const auto& sample) {
    return (sample(std::min(position / 2, length - 1)) +
            sample(std::min((position + 1) / 2, length - 1))) /
           2;
  };
  return between(y, half.height, [&](int row) {
    return between(x, half.width, [&](int column) { return half.At(column, row); });
  });
}

u16 FirstOnDiagonal(ConstPlane16 map, int x, int y) {
  const int dx = x < map.width / 2 ? 1 : -1;
  const int dy = y < map.height / 2 ? 1 : -1;
  for (; map.Contains(x, y); x += dx, y += dy) {
    if (map.At(x, y) != kDispNone) return map.At(x, y);
  }
  return 0;
}

}  // namespace

void Fbs_ConfidenceWeights_Build(f64* weights, const u8* confidence, u32 width, u32 height) {
  constexpr f64 kGain = 128;
  for (size_t i = 0; i < Area(width, height); ++i)
    weights[i] = kGain * ConfidenceWeight(confidence[i]);
}

void Fbs_CostConfidence_Build(f64* weights, const u16* halfDisparity, const u16* halfCosts,
                              u32 dispCount, i32 width, i32 height) {
  std::vector<u8> half(Area(width / 2, height / 2));
  for (size_t i = 0; i < half.size(); ++i) {
    half[i] = CostConfidence(halfDisparity[i], {halfCosts + i * dispCount, dispCount});
  }
  std::vector<u8> full(Area(width, height));
  for (int y = 0; y < height && !half.empty(); ++y) {
    for (int x = 0; x < width; ++x) {
      full[Area(width, y) + x] = DoubledLevel({half.data(), width / 2, height / 2}, x, y);
    }
  }
  Fbs_ConfidenceWeights_Build(weights, full.data(), width, height);
}

void Fbs_GuideToRgb(u8* rgb, const u8* guide, u16 width, u16 height) {
  Img_Yuv444ToRgb24ViaLuma(rgb, guide, width, height);
}

void Fbs_Halve2x2_8u(u8* dst, const u8* src, i32 width, i32 height) {
  const ConstPlane8 in{src, width, height};
  for (int y = 0; y + 1 < height; y += 2) {
    for (int x = 0; x + 1 < width; x += 2) {
      *dst++ = (in.At(x, y) + in.At(x + 1, y) + in.At(x, y + 1) + in.At(x + 1, y + 1)) >> 2;
    }
  }
}

void Fbs_DiagonalFill16u(u16* dst, const u16* src, i32 width, i32 height) {
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) *dst++ = FirstOnDiagonal({src, width, height}, x, y);
  }
}

}  // namespace rq
