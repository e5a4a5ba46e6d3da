#include "refinement/postprocess/rare_values.h"

#include <array>
#include <numeric>

#include "refinement/regions/working_map.h"

namespace rq {
namespace {

constexpr u32 kLargestValue = kDispNone - 1;

u16 BinOf(u16 value) { return std::min<u16>(value, kDispNone); }

struct Histogram {
  std::array<u32, kCodeCount> bins{};

  void operator+=(const Histogram& other) {
    for (int i = 0; i < kCodeCount; ++i) bins[i] += other.bins[i];
  }
};

/// For each value, the number of pixels that hold it or a smaller one.
std::array<u32, kCodeCount> CountUpTo(ConstPlane16 map) {
  auto counts = SumOverRows<Histogram>([map](int first, int last) {
                  Histogram part;
                  for (const u16* value = map.Row(first); value != map.Row(last); ++value) {
                    ++part.bins[BinOf(*value)];
                  }
                  return part;
                }).bins;
  std::partial_sum(counts.begin(), counts.end(), counts.begin());
  return counts;
}

/// The pixels within `reach` of `value`, not counting the window's lower end. What the window
/// loses beyond one end of the codes it gains on the other side.
u32 CountAround(const std::array<u32, kCodeCount>& upTo, u32 value, u32 reach) {
  const u32 fitsAbove = std::min(reach, kLargestValue - value);
  const u32 fitsBelow = std::min(reach, value);
  const u32 above = fitsAbove + (reach - fitsBelow);
  const u32 below = reach + (reach - fitsAbove);
  return upTo[std::min(value + above, kLargestValue)] - upTo[value - std::min(below, value)];
}

std::array<bool, kCodeCount> FindRareValues(const std::array<u32, kCodeCount>& upTo) {
  std::array<bool, kCodeCount> rare{};
  const u32 valid = upTo[kLargestValue];
  if (valid == 0) return rare;
  const auto firstReaching = [&](u32 count) -> u32 {
    return std::lower_bound(upTo.begin() + 1, upTo.end(), count) - upTo.begin();
  };
  const u32 lowest = firstReaching(1);
  const u32 highest = firstReaching(valid);
  if (lowest == highest) return rare;

  const SmParams& params = *Sm_Params_Get();
  const u32 enough = SaturateCast<u32>(static_cast<f32>(params.rareValuePercent * 0.01) *
                                       static_cast<f32>(params.pixelCount));
  // Near objects have the low values and span more of them, so the window is wider there.
  const u32 narrowest = params.rareValueWindow;
  const auto reachAt = [&](u32 value) {
    return narrowest * params.rareValueWindowGrowth * (highest - value) / (highest - lowest) +
           narrowest;
  };
  for (u32 value = lowest; value < highest; ++value) {
    rare[value] = CountAround(upTo, value, reachAt(value)) < enough;
  }
  rare[lowest] |= upTo[std::min(lowest + 2 * reachAt(lowest), kLargestValue)] < enough;
  rare[highest] = valid - upTo[highest - std::min(highest, narrowest)] < enough;
  return rare;
}

}  // namespace

void Ref_RareValues_Remove(DisparityMap16* map) {
  const std::array<bool, kCodeCount> rare = FindRareValues(CountUpTo(WorkingPlane(map)));
  const auto keepCommon = [&rare](u16 value) {
    return rare[BinOf(value)] ? u16{kDispNone} : value;
  };
  MapSamples(map, Sm_Params_Get()->pixelCount, keepCommon, map);
}

}  // namespace rq
