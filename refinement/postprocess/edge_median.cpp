#include "refinement/postprocess/edge_median.h"

#include "matching/workspace.h"
#include "refinement/regions/colour_match.h"
#include "refinement/regions/working_map.h"

namespace rq {
namespace {

constexpr int kRadius = 2;
constexpr int kWindowPixels = Square(2 * kRadius + 1);

/// In each lane, how many of the values are below `bound`.
template <typename D, typename V>
HWY_INLINE V CountBelow(D d, const V (&values)[kWindowPixels], V bound) {
  V count = hn::Zero(d);
#pragma GCC unroll kWindowPixels
  for (const V& value : values) count = hn::Sub(count, hn::VecFromMask(d, hn::Lt(value, bound)));
  return count;
}

/// In each lane, the upper median of the values below `kDispNone`, or `kDispNone` without any.
/// It is the largest code that at most half of them are below, which is found bit by bit.
template <typename D, typename V>
HWY_INLINE V UpperMedian(D d, const V (&values)[kWindowPixels]) {
  const V half = hn::ShiftRight<1>(CountBelow(d, values, hn::Set(d, kDispNone)));
  V median = hn::Zero(d);
  for (int bit = kCodeCount / 2; bit > 0; bit /= 2) {
    const V trial = hn::Or(median, hn::Set(d, bit));
    median = hn::IfThenElse(hn::Gt(CountBelow(d, values, trial), half), median, trial);
  }
  return median;
}

void FilterRow(Plane16 map, ConstPlane16 source, ConstPlane8 image, int y,
               ColourTolerance tolerance) {
  ForEachVectorOverlapping<u16>(map.width - 2 * kRadius, [&](auto d, int offset) {
    const hn::RebindToSigned<decltype(d)> di;
    const int x = offset + kRadius;
    const auto none = hn::Set(d, kDispNone);
    const ColourMatcher matcher(hn::Rebind<u8, decltype(d)>(), image, x, y, tolerance);
    hn::Vec<decltype(di)> values[kWindowPixels];
    int count = 0;
    for (int v = y - kRadius; v <= y + kRadius; ++v) {
      for (int u = x - kRadius; u <= x + kRadius; ++u) {
        const auto matches = hn::Eq(hn::PromoteTo(d, matcher.Excess(&image.At(u, v))), hn::Zero(d));
        const auto value = hn::Min(hn::LoadU(d, &source.At(u, v)), none);
        values[count++] = hn::BitCast(di, hn::IfThenElse(matches, value, none));
      }
    }
    const auto isHole = hn::Eq(hn::LoadU(d, &source.At(x, y)), none);
    const auto median = hn::BitCast(d, UpperMedian(di, values));
    hn::StoreU(hn::IfThenElse(isHole, none, median), d, &map.At(x, y));
  });
}

}  // namespace

void Ref_EdgeAwareMedian5x5(DisparityMap16* map, u16 width, u16 height) {
  const SmParams& params = *Sm_Params_Get();
  const SmWorkspace& work = *Sm_Workspace_Get();
  const ColourTolerance tolerance{params.medianThresholdY, params.medianThresholdChroma};
  CopyMap(work.mapScratch, map);
  ForEachRow([&](int y) {
    if (y < kRadius || y >= height - kRadius) return;
    FilterRow({map, width, height}, {work.mapScratch, width, height},
              {work.leftImage, width, height}, y, tolerance);
  });
}

}  // namespace rq
