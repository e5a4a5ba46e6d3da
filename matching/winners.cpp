#include "matching/winners.h"

#include <array>
#include <cmath>
#include <limits>

#include "matching/lanes.h"

namespace rq {
namespace {

/// The smallest of `valueAt(k)` over all costs of a pixel, in every lane.
template <typename D, typename ValueAt>
HWY_INLINE hn::Vec<D> Least(D d, int count, const ValueAt& valueAt) {
  auto least = hn::Set(d, std::numeric_limits<hn::TFromD<D>>::max());
  CoverCosts(d, count, [&](int k) { least = hn::Min(least, valueAt(k)); });
  return LeastLane(d, least);
}

template <typename D, typename T>
void FindWinnersWith(D d, Winners out, Plane<const T> costs, IndexOrder order) {
  // An index's place in the scan, and the other way round.
  std::array<T, kMaxDispCount> ranks{};
  const int count = costs.width;
  for (int k = 0; k < count; ++k) ranks[k] = order == IndexOrder::kAscending ? k : count - 1 - k;

  for (int x = 0; x < costs.height; ++x) {
    const auto costAt = [&](int k) { return hn::LoadU(d, costs.Row(x) + k); };
    const auto rankAt = [&](int k) { return hn::LoadU(d, &ranks[k]); };
    const auto best = Least(d, count, costAt);
    const auto rank = Least(d, count, [&](int k) {
      return hn::Or(rankAt(k), hn::Not(hn::VecFromMask(d, hn::Eq(costAt(k), best))));
    });
    const u16 bestCost = hn::GetLane(best);
    out.index[x] = bestCost == std::numeric_limits<u16>::max() ? 0 : ranks[hn::GetLane(rank)];
    if (out.best != nullptr) out.best[x] = bestCost;
    if (out.second == nullptr) continue;
    out.second[x] = hn::GetLane(Least(d, count, [&](int k) {
      return hn::Or(costAt(k), hn::VecFromMask(d, hn::Eq(rankAt(k), rank)));
    }));
  }
}

}  // namespace

void FindWinners(Winners out, ConstPlane8 costs, IndexOrder order) {
  WithCostTag<u8>(costs.width, [&](auto d) { FindWinnersWith(d, out, costs, order); });
}

void FindWinners(Winners out, ConstPlane16 costs, IndexOrder order) {
  WithCostTag<u16>(costs.width, [&](auto d) { FindWinnersWith(d, out, costs, order); });
}

void RefineWinners(DisparityMap16* codes, const u16* index, ConstPlane16 costs, int scale,
                   int largestCode) {
  const auto shape = [](f64 ratio) { return std::fma(ratio, ratio, ratio) / 4; };
  RefineWinners(codes, index, costs, scale, largestCode, [&](Minimum minimum, int codesPerIndex) {
    return InterpolateByRatio(minimum, codesPerIndex, shape);
  });
}

}  // namespace rq
