#include "matching/winners.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "matching/lanes.h"

namespace rq {
namespace {

/// The pixels that take each step of the search together. A step waits for the result of the one
/// before it, and meanwhile the processor can work on the other pixels.
constexpr int kBatch = 32;

/// The smallest of `valueAt(k)` over all costs of a pixel.
template <typename D, typename ValueAt>
HWY_INLINE hn::TFromD<D> Least(D d, int count, const ValueAt& valueAt) {
  auto least = hn::Set(d, std::numeric_limits<hn::TFromD<D>>::max());
  CoverCosts(d, count, [&](int k) { least = hn::Min(least, valueAt(k)); });
  return hn::GetLane(LeastLane(d, least));
}

template <typename D, typename T>
void FindWinnersWith(D d, Winners out, Plane<const T> costs, IndexOrder order) {
  // An index's place in the scan, and the other way round.
  std::array<T, kMaxDispCount> ranks{};
  const int count = costs.width;
  for (int k = 0; k < count; ++k) ranks[k] = order == IndexOrder::kAscending ? k : count - 1 - k;
  const auto costAt = [&](int x, int k) { return hn::LoadU(d, costs.Row(x) + k); };
  const auto rankAt = [&](int k) { return hn::LoadU(d, &ranks[k]); };
  const auto equals = [&](auto lanes, T value) {
    return hn::VecFromMask(d, hn::Eq(lanes, hn::Set(d, value)));
  };

  for (int first = 0; first < costs.height; first += kBatch) {
    const int last = std::min(first + kBatch, costs.height);
    std::array<T, kBatch> best;
    std::array<T, kBatch> rank;
    for (int x = first; x < last; ++x) {
      best[x - first] = Least(d, count, [&](int k) { return costAt(x, k); });
      if (out.best != nullptr) out.best[x] = best[x - first];
    }
    for (int x = first; x < last; ++x) {
      const T cost = best[x - first];
      rank[x - first] = Least(
          d, count, [&](int k) { return hn::Or(rankAt(k), hn::Not(equals(costAt(x, k), cost))); });
      out.index[x] = u16{cost} == std::numeric_limits<u16>::max() ? 0 : ranks[rank[x - first]];
    }
    if (out.second == nullptr) continue;
    for (int x = first; x < last; ++x) {
      out.second[x] = Least(d, count, [&](int k) {
        return hn::Or(costAt(x, k), equals(rankAt(k), rank[x - first]));
      });
    }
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
