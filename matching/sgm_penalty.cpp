/*
 * Turns the colour difference between a pixel and its predecessor on a path into the penalties for
 * changing disparity there. For one direction, gradients are built first, then reduced to bands,
 * which may share their plane. Adaptation to nearby edges and cost plateaus is optional and
 * follows on the whole plane, and bands are expanded to penalty pairs row by row. The plateau map
 * must be complete before an adaptation that uses it.
 */
#include "matching/sgm_penalty.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

#include "base/arithmetic.h"
#include "matching/lanes.h"
#include "matching/working_plane.h"

namespace rq {
namespace {

// Stands for a gradient where the predecessor is outside the image. Such pixels lie on the border,
// where `BuildPenaltyBands` writes the flat band over the result.
constexpr u8 kNoPredecessor = 255;
constexpr u8 kFlatGradientMax = 10;
constexpr u8 kWeakGradientMax = 20;
constexpr u8 kStrongGradientMax = 30;
constexpr int kWeakDivisor = 4;
constexpr int kStrongDivisor = 10;

/// How much further than the census window a pixel looks back for an edge.
constexpr int kWalkBeyondWindow = 2;

/// The pixels of a row that have a pixel `steps` steps back inside the image.
struct Columns {
  int first;
  int count;
};

// In a row of 100 pixels, 3 steps of travel to the right give first 3 and count 97; to the left,
// first 0 and count 97. The one bounds test covers width and row, and its failure gives an empty
// range.
Columns WithPredecessor(ConstPlane8 image, int y, Travel travel, int steps) {
  const int shift = steps * travel.dx;
  if (!image.Contains(std::abs(shift), y - steps * travel.dy)) return {0, 0};
  return {std::max(shift, 0), image.width - std::abs(shift)};
}

ColourPointer ColourAt(ConstPlane8 image, int x, int y) {
  return {&image.At(x, y), image.height * image.stride};
}

HWY_INLINE u8 ChannelDifference(ColourPointer a, ColourPointer b, int channel, int x) {
  return AbsDiff(a.Channel(channel)[x], b.Channel(channel)[x]);
}

HWY_INLINE u8 ChromaDifference(ColourPointer a, ColourPointer b, int x) {
  return std::max(ChannelDifference(a, b, 1, x), ChannelDifference(a, b, 2, x));
}

void GradientRun(u8* HWY_RESTRICT gradients, ColourPointer own, ColourPointer previous, int count,
                 bool doubleChroma) {
  const u8 headroomMask = doubleChroma ? 0xFF : 0;
  for (int x = 0; x < count; ++x) {
    const u8 chroma = ChromaDifference(own, previous, x);
    // `~chroma` is the room left up to 255: 100 becomes 200, but 200 gains only 55. Without
    // doubling, the mask makes the addend 0.
    const u8 weighted = chroma + std::min<u8>(chroma, ~chroma & headroomMask);  // stops at 255
    gradients[x] = std::max(ChannelDifference(own, previous, 0, x), weighted);
  }
}

/// Where `own` and `other` differ clearly, `out` takes `replacement`.
template <typename T>
void ReplaceAtEdges(T* HWY_RESTRICT out, const T* replacement, ColourPointer own,
                    ColourPointer other, int count, const SmParams& params) {
  const u8 lumaMax = params.sgmAdaptThresholdY;
  const u8 chromaMax = params.sgmAdaptThresholdChroma;
  for (int x = 0; x < count; ++x) {
    const bool lumaEdge = ChannelDifference(own, other, 0, x) > lumaMax;
    const bool chromaEdge = ChromaDifference(own, other, x) > chromaMax;
    const T kept = out[x];
    const T taken = replacement[x];
    out[x] = (lumaEdge | chromaEdge) ? taken : kept;
  }
}

// With a census window of 9 x 7, a path along a row looks back 4 + 2 = 6 pixels, one along a
// column 3 + 2 = 5, and a diagonal one takes the smaller, 5.
int WalkLength(Travel travel, const SmParams& params) {
  const int across = params.censusWidth / 2 + kWalkBeyondWindow;
  const int down = params.censusHeight / 2 + kWalkBeyondWindow;
  if (travel.dx == 0) return down;
  return travel.dy == 0 ? across : std::min(across, down);
}

/// The furthest step comes first, so that the nearest edge has the last word.
template <typename T>
void WalkRow(T* out, Plane<T> penalties, ConstPlane8 image, int y, Travel travel) {
  const SmParams& params = *Sm_Params_Get();
  for (int steps = WalkLength(travel, params); steps > 0; --steps) {
    const Columns columns = WithPredecessor(image, y, travel, steps);
    if (columns.count == 0) continue;
    const int x = columns.first - steps * travel.dx;
    const int row = y - steps * travel.dy;
    // The penalty comes from the pixel one step after the differing one: going right at column 10,
    // 3 steps compare with column 7 and take the penalty of column 8. At 1 step this is the
    // pixel's own penalty, which undoes any replacement from further back.
    ReplaceAtEdges(out + columns.first, &penalties.At(x + travel.dx, row + travel.dy),
                   ColourAt(image, columns.first, y), ColourAt(image, x, row), columns.count,
                   params);
  }
}

template <typename T>
void FreePlateaus(T* HWY_RESTRICT out, const SgmPlateau* own, const SgmPlateau* previous, int count,
                  T free) {
  const SmParams& params = *Sm_Params_Get();
  // A run is long when `dispCount - 1 - start` exceeds the minimum. With 64 disparities and a
  // minimum of 10 the limit is 53, so a start of 52 passes and 53 does not. A limit of 0 frees
  // nothing.
  const u8 longRunBelow = std::max(params.dispCount - 1 - params.sgmPlateauMinRun, 0);
  int x = 0;
  if constexpr (std::is_same_v<T, u8>) {
    // A plateau is a pair of bytes, which the compiler does not vectorise by itself.
    static_assert(sizeof(SgmPlateau) == 2);
    const PixelTag d;
    const auto* ownBytes = reinterpret_cast<const u8*>(own);
    const auto* previousBytes = reinterpret_cast<const u8*>(previous);
    for (; x + kPixelLanes <= count; x += kPixelLanes) {
      PixelVector start, ownWinner, previousStart, winner;
      hn::LoadInterleaved2(d, ownBytes + 2 * x, start, ownWinner);
      hn::LoadInterleaved2(d, previousBytes + 2 * x, previousStart, winner);
      const auto freed = hn::And(hn::Lt(start, hn::Set(d, longRunBelow)), hn::Eq(winner, start));
      hn::StoreU(hn::IfThenElse(freed, hn::Set(d, free), hn::LoadU(d, out + x)), d, out + x);
    }
  }
  for (; x < count; ++x) {
    const u8 start = own[x].runStart;
    const T kept = out[x];
    out[x] = ((start < longRunBelow) & (previous[x].winner == start)) ? free : kept;
  }
}

template <typename Cost>
void BuildPlateaus(u8* plateau, const Cost* cost, const u16* wtaRight, size_t rowEntries, int width,
                   int height, int count) {
  const auto buildRow = [=](int y) {
    SgmPlateau* out = reinterpret_cast<SgmPlateau*>(plateau) + Area(width, y);
    for (int x = 0; x < width; ++x) {
      const Cost* costs = cost + y * rowEntries + Area(count, x);
      // Finds where the run of equal costs that ends at the last index begins: 9, 4, 7, 7, 7 gives
      // 2. If the last two costs differ, it is the last index itself.
      int start = count - 1;
      while (start > 0 && costs[start - 1] == costs[count - 1]) --start;
      out[x] = {static_cast<u8>(start), static_cast<u8>(wtaRight[Area(width, y) + x])};
    }
  };
  ForEachRow(buildRow, height);
}

}  // namespace

// Bands index the table unchecked, so each must be below `kPenaltyBands`. The divisions truncate:
// a penalty of 10 gives 10, 2 and 1 in the first three entries.
void ExpandPenaltyBands(SgmPenalty* penalties, const u8* bands, size_t count) {
  const SmParams& params = *Sm_Params_Get();
  const auto dividedBy = [&](int divisor) {
    return SgmPenalty{u16(params.sgmP1 / divisor), u16(params.sgmP2 / divisor)};
  };
  const SgmPenalty ofBand[kPenaltyBands] = {dividedBy(1),
                                            dividedBy(kWeakDivisor),
                                            dividedBy(kStrongDivisor),
                                            {params.sgmP1Edge, params.sgmP2Edge},
                                            {0, 0}};
  size_t i = 0;
  // Where a vector holds the whole table, one permutation looks up a vector of pixels.
  const hn::ScalableTag<u32> d;
  if constexpr (hn::MaxLanes(d) >= kPenaltyBands) {
    static_assert(sizeof(SgmPenalty) == sizeof(u32));
    HWY_ALIGN u32 table[hn::MaxLanes(d)] = {};
    std::memcpy(table, ofBand, sizeof(ofBand));
    const auto lanes = hn::Load(d, table);
    const hn::Rebind<u8, decltype(d)> bytes;
    for (; i + hn::Lanes(d) <= count; i += hn::Lanes(d)) {
      const auto index = hn::IndicesFromVec(d, hn::PromoteTo(d, hn::LoadU(bytes, bands + i)));
      hn::StoreU(hn::TableLookupLanes(lanes, index), d, reinterpret_cast<u32*>(penalties + i));
    }
  }
#pragma GCC unroll 4
  for (; i < count; ++i) penalties[i] = ofBand[bands[i]];
}

void BuildPathGradients(Plane8 gradients, ConstPlane8 image, SgmDirection direction) {
  const Travel travel = TravelOf(direction);
  const bool doubleChroma = Sm_Params_Get()->colourConversion == kPlanesYuv;
  for (int y = 0; y < image.height; ++y) {
    std::fill_n(gradients.Row(y), image.width, kNoPredecessor);
    const auto [first, count] = WithPredecessor(image, y, travel, 1);
    if (count == 0) continue;
    GradientRun(gradients.Row(y) + first, ColourAt(image, first, y),
                ColourAt(image, first - travel.dx, y - travel.dy), count, doubleChroma);
  }
}

// Both planes may be the same, since a band depends only on the gradient at its own position. The
// limits are exclusive: 10 gives band 0, 11 gives 1, 25 gives 2 and 31 gives 3.
void BuildPenaltyBands(Plane8 bands, ConstPlane8 gradients) {
  for (int y = 0; y < bands.height; ++y) {
    u8* row = bands.Row(y);
    std::transform(gradients.Row(y), gradients.Row(y) + bands.width, row, [](u8 gradient) {
      return (gradient > kFlatGradientMax) + (gradient > kWeakGradientMax) +
             (gradient > kStrongGradientMax);
    });
    if (y == 0 || y == bands.height - 1) std::fill_n(row, bands.width, kBandFlat);
    if (bands.width > 0) row[0] = row[bands.width - 1] = kBandFlat;
  }
}

void Sm_PlateauMap_Build(u8* plateau, const u8* cost, const u16* wtaRight, u32 rowEntries,
                         u16 width, u16 height, u16 dispCount) {
  BuildPlateaus(plateau, cost, wtaRight, rowEntries, width, height, dispCount);
}

void Sm_PlateauMap_Build16(u8* plateau, const u16* cost, const u16* wtaRight, u32 rowEntries,
                           u16 width, u16 height, u16 dispCount) {
  BuildPlateaus(plateau, cost, wtaRight, rowEntries, width, height, dispCount);
}

template <typename T>
void AdaptPenalties(Plane<T> penalties, ConstPlane8 image, SgmDirection direction,
                    const u8* plateau, T free) {
  const Travel travel = TravelOf(direction);
  // A pointer alone does not mean that there is a map: `RunSgm` passes one for the right view even
  // with the rule off, when it has not filled the buffer.
  const bool plateauRule = plateau != nullptr && travel.dx < 0 && Sm_Params_Get()->sgmPlateauRule;
  const Plane<const SgmPlateau> plateaus{reinterpret_cast<const SgmPlateau*>(plateau), image.width,
                                         image.height};
  // Collects the new row apart, because `WalkRow` also reads the old penalties of that same row.
  std::vector<T> row(image.width);
  // Against the travel, so that the rows which a walk reads are still unchanged.
  for (int step = 0; step < image.height - 1; ++step) {
    // For downward travel the walk reads rows above, so this goes from row `height - 2` up to 0.
    // The last row and the last column keep their penalties.
    const int y = RowInSweep(step, -travel.dy, image.height - 1);
    std::copy_n(penalties.Row(y), image.width, row.begin());
    WalkRow(row.data(), penalties, image, y, travel);
    // Runs after the walk, so a freed plateau overrides an edge. As `dx` is -1 here, the
    // predecessor is one column to the right, hence the `+ 1` and one pixel fewer.
    if (plateauRule && image.Contains(1, y - travel.dy)) {
      FreePlateaus(row.data(), plateaus.Row(y), plateaus.Row(y - travel.dy) + 1, image.width - 1,
                   free);
    }
    std::copy_n(row.begin(), image.width - 1, penalties.Row(y));
  }
}

// The template's body is in this source, so other sources can link only to the forms instantiated
// here: bands and penalty pairs.
template void AdaptPenalties(Plane8, ConstPlane8, SgmDirection, const u8*, u8);
template void AdaptPenalties(Plane<SgmPenalty>, ConstPlane8, SgmDirection, const u8*, SgmPenalty);

}  // namespace rq
