#include "matching/right_view.h"

#include <algorithm>
#include <utility>

#include "matching/lanes.h"

namespace rq {
namespace {

/// Every cost index moves along the row by its own disparity. The lanes of a vector get there
/// together: first by the distance that they share, then through delay lines of 1, 2, 4, ...
/// pixels, each of which holds back the lanes whose remaining distance has that bit.
template <typename D, typename T>
void ShearLanes(D d, Plane<T> out, Plane<const T> in, int firstDisparity, T outOfRange) {
  constexpr int kLanes = hn::MaxLanes(D());
  const auto distanceOf = [&](int lane) { return std::max(-(firstDisparity + lane), 0); };
  const int shared = distanceOf(kLanes - 1);
  T distances[kLanes];
  for (int lane = 0; lane < kLanes; ++lane) distances[lane] = distanceOf(lane) - shared;
  const auto remaining = hn::LoadU(d, distances);

  const auto outside = hn::Set(d, outOfRange);
  hn::Vec<D> lines[kLanes];  // the line of length n starts at entry n
  std::fill_n(lines, kLanes, outside);
  for (int x = 0; x < out.height; ++x) {
    auto costs = x >= shared ? hn::LoadU(d, in.Row(x - shared)) : outside;
#pragma GCC unroll 8
    for (int length = 1; length < kLanes; length *= 2) {
      const auto delayed = std::exchange(lines[length + (x & (length - 1))], costs);
      costs = hn::IfThenElse(hn::TestBit(remaining, hn::Set(d, length)), delayed, costs);
    }
    hn::StoreU(costs, d, out.Row(x));
  }
}

template <typename T>
void RightViewRow(T* volRight, const T* volLeft, int y) {
  const SmParams& params = *Sm_Params_Get();
  const Plane<T> out = CostsOfRow(volRight, y);
  const Plane<const T> in = CostsOfRow(volLeft, y);
  WithCostTag<T>(out.width, [&](auto d) {
    const int lanes = hn::Lanes(d);
    CoverCosts(d, out.width, [&](int k) {
      ShearLanes(d, out.Window(k, 0, lanes, out.height), in.Window(k, 0, lanes, in.height),
                 params.dispMin + k, static_cast<T>(params.outOfRangeCost));
    });
  });
}

}  // namespace

void Sm_CostVolume_RightView(CostVolume8* volRight, const CostVolume8* volLeft, int y) {
  RightViewRow(volRight, volLeft, y);
}

void Sm_CostVolume_RightView16(CostVolume16* volRight, const CostVolume16* volLeft, int y) {
  RightViewRow(volRight, volLeft, y);
}

void Sm_RightView_Build(CostVolume8* volRight, const CostVolume8* volLeft) {
  ForEachRow([&](int y) { Sm_CostVolume_RightView(volRight, volLeft, y); });
}

void Sm_RightView16_Build(CostVolume16* volRight, const CostVolume16* volLeft) {
  ForEachRow([&](int y) { Sm_CostVolume_RightView16(volRight, volLeft, y); });
}

}  // namespace rq
