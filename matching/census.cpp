/*
 * Codes each pixel of a row by the neighbours that lie beyond a tolerance above or below it. The
 * neighbour offsets are prepared separately for a window and stride, and the row kernel walks them
 * group by group, storing one brighter and one darker byte per group. The stride must be that of
 * the plane behind `padded`.
 */
#include "matching/census.h"

#include "base/arithmetic.h"
#include "base/simd.h"

namespace rq {

std::vector<CensusGroup> CensusGroups(CensusWindow window, ptrdiff_t stride) {
  std::vector<CensusGroup> groups;
  int count = 0;
  for (int dy = -window.radiusY; dy <= window.radiusY; ++dy) {
    for (int dx = -window.radiusX; dx <= window.radiusX; ++dx) {
      if (dx == 0 && dy == 0) continue;
      const int place = count++ % kNeighboursPerGroup;
      // A new group starts as zeros, so unused places keep distance 0. The 9x7 window has 62
      // neighbours: 8 groups, the last with 2 such places.
      if (place == 0) groups.emplace_back();
      groups.back()[place] = dy * stride + dx;
    }
  }
  return groups;
}

void CensusTransformRow(CensusRow codes, const u8* centres, const u8* padded,
                        std::span<const CensusGroup> groups, int threshold) {
  const u8 tolerance = SaturateCast<u8>(threshold);
  ForEachVector<u8>(codes.bytes.width, [=](auto d, int x) {
    // A lane that is true counts as -1.
    const auto append = [d](auto bits, auto isSet) {
      // Doubling shifts left and subtracting -1 sets the freed bit: 00000101 becomes 00001011.
      return hn::Sub(hn::Add(bits, bits), hn::VecFromMask(d, isSet));
    };
    const auto centre = hn::LoadU(d, centres + x);
    // Saturation keeps the bounds from wrapping: centre 250 with tolerance 10 gives 255, which no
    // neighbour exceeds.
    const auto high = hn::SaturatedAdd(centre, hn::Set(d, tolerance));
    const auto low = hn::SaturatedSub(centre, hn::Set(d, tolerance));
    auto setBits = hn::Zero(d);
    for (int group = 0; group < codes.Groups(); ++group) {
      auto brighter = hn::Zero(d);
      auto darker = hn::Zero(d);
      for (const ptrdiff_t distance : groups[group]) {
        const auto neighbour = hn::LoadU(d, padded + x + distance);
        brighter = append(brighter, hn::Gt(neighbour, high));
        darker = append(darker, hn::Lt(neighbour, low));
      }
      hn::StoreU(brighter, d, codes.Brighter(group) + x);
      hn::StoreU(darker, d, codes.Darker(group) + x);
      // No neighbour is both brighter and darker, so the OR loses no count.
      setBits = hn::Add(setBits, hn::PopulationCount(hn::Or(brighter, darker)));
    }
    hn::StoreU(setBits, d, codes.SetBits() + x);
  });
}

}  // namespace rq
