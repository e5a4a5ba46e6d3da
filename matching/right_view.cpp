#include "matching/right_view.h"

#include <algorithm>

#include "matching/lanes.h"

namespace rq {
namespace {

/// Moves the lanes that `chosen` names `distance` pixels on. `out` may be `in`.
template <typename D, typename T>
HWY_INLINE void DelayLanes(D d, Plane<T> out, Plane<const T> in, hn::Mask<D> chosen, int distance,
                           hn::Vec<D> outside) {
  int x = out.height - 1;
  for (; x >= distance; --x) {
    const auto delayed = hn::LoadU(d, in.Row(x - distance));
    hn::StoreU(hn::IfThenElse(chosen, delayed, hn::LoadU(d, in.Row(x))), d, out.Row(x));
  }
  for (; x >= 0; --x) {
    hn::StoreU(hn::IfThenElse(chosen, outside, hn::LoadU(d, in.Row(x))), d, out.Row(x));
  }
}

/// Every cost index moves along the row by its own disparity. The lanes of a vector get there
/// together: first by the distance that they share, then by each bit of what is left.
template <typename D, typename T>
void ShearLanes(D d, Plane<T> out, Plane<const T> in, int firstDisparity, T outOfRange) {
  constexpr int kLanes = hn::MaxLanes(D());
  const auto distanceOf = [&](int lane) { return std::max(-(firstDisparity + lane), 0); };
  const int shared = distanceOf(kLanes - 1);
  T remaining[kLanes];
  for (int lane = 0; lane < kLanes; ++lane) remaining[lane] = distanceOf(lane) - shared;

  const auto outside = hn::Set(d, outOfRange);
  DelayLanes(d, out, in, hn::FirstN(d, kLanes), shared, outside);
  for (int bit = 1; bit < kLanes; bit *= 2) {
    const auto chosen = hn::TestBit(hn::LoadU(d, remaining), hn::Set(d, bit));
    DelayLanes<D, T>(d, out, out, chosen, bit, outside);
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
