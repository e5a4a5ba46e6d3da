/*
 * Smooths and repairs a disparity map with small windows. One entry point picks a copy, a plain
 * median or a median that allows for holes, according to the shared parameters. The 3 x 3 filters
 * read a copy of their source and can thus work in place. The guided means instead read the map
 * directly while rows are written in parallel, so their output must be a separate buffer.
 */
#include "refinement/variants/map_filters.h"

#include <numeric>

#include "image/median.h"
#include "image/variants/plane_twins.h"
#include "refinement/postprocess/speckles.h"

namespace rq {
namespace {

constexpr int kSpikeLargestPixels = 10;
constexpr int kSpikeFewestFar = 6;

// A weight is 2 to the power of kCentreExponent - squared distance / 32 - colour difference / 4.
constexpr int kCentreExponent = 12;
constexpr int kDistanceShift = 5;
constexpr int kColourShift = 2;
constexpr int kChromaFactor = 2;

/// `FilterByNeighbours` for maps that may be one.
template <typename Rule>
void FilterCopy(u16* dst, const u16* src, const Rule& rule) {
  // The copy keeps the rule from seeing pixels that were already replaced when `dst` is `src`.
  FilterByNeighbours(dst, Buffer<u16>::CopyOf(src, Sm_Params_Get()->pixelCount).data(), rule);
}

// The largest difference counts, not the sum, with chroma doubled: steps of 10, 3 and 6 give
// max(10, 6, 12) = 12.
int ColourDifference(ConstPlane8 image, int planes, int x, int y, int u, int v) {
  int difference = 0;
  for (int c = 0; c < planes; ++c) {
    const int step = AbsDiff(image.Channel(c).At(x, y), image.Channel(c).At(u, v));
    difference = std::max(difference, c == 0 ? step : kChromaFactor * step);
  }
  return difference;
}

u16 GuidedMeanAt(ConstPlane16 map, ConstPlane8 image, int planes, int x, int y, int reach) {
  // A 17 x 17 window of values near 32767 at weight 4096 adds up to about 3.9e10, too much for 32
  // bits.
  i64 sum = 0;
  i64 weights = 0;
  for (int v = y - reach; v <= y + reach; ++v) {
    for (int u = x - reach; u <= x + reach; ++u) {
      const i64 value = static_cast<i16>(map.At(u, v));
      if (value == kDispNone) continue;
      // The centre gets 2^12 = 4096. A pixel 8 columns away loses 64 >> 5 = 2, and a colour
      // difference of 20 loses another 20 >> 2 = 5, which leaves 2^5 = 32.
      const int exponent = kCentreExponent - ((Square(u - x) + Square(v - y)) >> kDistanceShift) -
                           (ColourDifference(image, planes, x, y, u, v) >> kColourShift);
      if (exponent >= 0) {
        sum += value << exponent;
        weights += 1 << exponent;
      } else {
        // Doubled chroma can differ by 510, and 510 >> 2 = 127 would take the shift past the width
        // of an i64. Fifteen places already bring any non-negative 16-bit value to 0.
        sum += value >> std::min(-exponent, std::numeric_limits<i16>::digits);
      }
    }
  }
  // The caller skips holes, so the centre itself counts and `weights` is at least 4096.
  return DivideOrZero(sum, weights);
}

void GuidedMean(Plane16 out, const u16* values, const u8* planar, int planes, int reach) {
  const ConstPlane16 map{values, out.width, out.height};
  const ConstPlane8 image{planar, out.width, out.height};
  ParallelFor(reach, map.height - reach, [&](int y) {
    for (int x = reach; x < map.width - reach; ++x) {
      if (map.At(x, y) != kDispNone) out.At(x, y) = GuidedMeanAt(map, image, planes, x, y, reach);
    }
  });
}

}  // namespace

void Ref_MapFilter_Apply(DisparityMap16* dst, const DisparityMap16* src) {
  const SmParams& params = *Sm_Params_Get();
  if (params.mapFilterMode == kMapFilterCopy) {
    CopyMap(dst, src);
  } else if (params.mapFilterMode == kMapFilterMedian) {
    Img_Median16s(reinterpret_cast<i16*>(dst), reinterpret_cast<const i16*>(src), params.width,
                  params.height);
  } else {
    Ref_Median3x3Valid16(dst, src);
  }
}

void Ref_Median3x3Valid16(DisparityMap16* dst, const DisparityMap16* src) {
  const int fewest = Sm_Params_Get()->validMedianMinCount;
  FilterCopy(dst, src, [fewest](i16 value, const Neighbours& n) {
    const std::array window = {n[0], n[4], n[1], n[5], value, n[6], n[2], n[7], n[3]};  // by rows
    const auto valid = std::ssize(window) - std::count(window.begin(), window.end(), kDispNone);
    // One lane is enough, as the sorting network handles a single pixel here.
    const hn::CappedTag<i16, 1> d;
    hn::Vec<decltype(d)> sorted[std::size(window)];
    for (size_t i = 0; i < window.size(); ++i) sorted[i] = hn::Set(d, window[i]);
    MedianOfNine(sorted);
    // `valid` includes the pixel itself. Nine or eight values both select place 4, the middle one;
    // seven select place 3.
    return valid < fewest ? value : hn::GetLane(sorted[valid / 2]);
  });
}

void Ref_SpikeReplace3x3(DisparityMap16* map) {
  const int pixel = Sm_Params_Get()->subpixelScale;
  FilterCopy(map, map, [pixel](i16 value, const Neighbours& neighbours) -> int {
    const auto isFar = [&](i16 other) { return other != 0 && std::abs(value - other) > pixel; };
    const int far = std::count_if(neighbours.begin(), neighbours.end(), isFar);
    if (value > kSpikeLargestPixels * pixel || far < kSpikeFewestFar) return value;
    const auto diagonalsEnd = neighbours.begin() + kDiagonalNeighbours;
    const auto near = std::find_if_not(neighbours.begin(), diagonalsEnd, isFar);
    const int sum = std::accumulate(neighbours.begin(), neighbours.end(), 0);
    // `far` is at least 6 here, so the division is defined. At a scale of 16, a value of 100 with
    // seven neighbours of 20 and a diagonal one of 100 becomes (240 - 100) / 7 = 20.
    return (sum - (near == diagonalsEnd ? 0 : *near)) / far;
  });
}

void Ref_Map_ScaleClamp(u16* out, const DisparityMap16* in, u16 factor) {
  // The product is formed in int, where even 65535 * 32767 fits. Holes stay holes for any factor
  // but 0, which turns them into 0. Negative values are not limited.
  const auto scale = [factor](i16 value) { return std::min<int>(factor * value, kDispNone); };
  MapSamples(out, Sm_Params_Get()->pixelCount, scale, in);
}

void Ref_GuidedMeanYcc(u16* out, const DisparityMap16* map, const u8* image, u16 width, u16 height,
                       u32 r) {
  GuidedMean({out, width, height}, map, image, kColourPlanes, static_cast<int>(2 * r));
}

void Ref_GuidedMeanLuma(u16* out, const DisparityMap16* map, const u8* image, u16 width, u16 height,
                        u32 r) {
  GuidedMean({out, width, height}, map, image, 1, static_cast<int>(2 * r));
}

}  // namespace rq
