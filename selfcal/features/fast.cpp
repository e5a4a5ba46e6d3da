#include "selfcal/features/fast.h"

#include "base/arithmetic.h"
#include "selfcal/features/segment_test.h"

namespace rq {
namespace {

/// A position's rank in raster order.
constexpr i64 RasterRank(i64 x, i64 y) { return y * (i64{1} << 32) + x; }

}  // namespace

CornerList Feat_Fast12Detect(const u8* image, i32 stride, i32 threshold, u16 x0, u16 x1, u16 y0,
                             u16 y1) {
  const CircleOffsets circle = CircleFor(stride);
  ScoredCorners corners;
  for (int y = y0; y < y1; ++y) {
    FindRowCorners<kFast12Arc>(corners, image + ptrdiff_t{y} * stride, y, x0, x1, circle,
                               SaturateCast<u8>(threshold));
  }
  return Feat_FastNms(corners.points, corners.scores);
}

i32 Feat_Fast12Score(const u8* pixel, const i32* offsets, i32 lowerBound) {
  return std::max(SegmentScore<kFast12Arc>(pixel, offsets), lowerBound);
}

CornerList Feat_FastNms(std::span<const FeaturePoint32> corners, std::span<const i32> scores) {
  const size_t count = corners.size();
  const auto rank = [&](size_t i) { return RasterRank(corners[i].x, corners[i].y); };
  std::vector<u8> beaten(count);
  const auto compare = [&](size_t i, size_t j) {
    beaten[i] |= scores[j] >= scores[i];
    beaten[j] |= scores[i] >= scores[j];
  };

  // Each corner meets its neighbours to the right and below; the others have already met it.
  CornerList survivors;
  size_t below = 0;
  for (size_t i = 0; i < count; ++i) {
    if (i + 1 < count && rank(i + 1) == rank(i) + 1) compare(i, i + 1);
    const i64 beneath = rank(i) + RasterRank(0, 1);
    while (below < count && rank(below) < beneath - 1) ++below;
    for (size_t j = below; j < count && rank(j) <= beneath + 1; ++j) compare(i, j);
    if (!beaten[i]) survivors.push_back(corners[i]);
  }
  return survivors;
}

}  // namespace rq
