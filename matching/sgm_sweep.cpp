#include "matching/sgm_sweep.h"

#include <algorithm>
#include <array>
#include <span>
#include <utility>

#include "matching/lanes.h"
#include "matching/volume.h"

namespace rq {
namespace {

using Tag = CostTag<u16>;
constexpr int kLanes = hn::MaxLanes(Tag());
constexpr size_t kMaxFronts = 8;

// A pixel's costs are padded to whole vectors, with a cost so high that no path goes that way. A
// state also has guards on both sides, which stand in for the end indexes' missing neighbours.
constexpr u16 kPaddingCost = 0x8000;
constexpr u16 kGuardCost = 0xFFFF;

int PaddedCount() { return RoundUp(Sm_Params_Get()->dispCount, kLanes); }

/// The states of a front. A path keeps its state from row to row, and the one that enters at the
/// side takes over from the one that has left, so they form a ring.
Plane16 StatesIn(Buffer<u16>& storage) {
  const int stride = PaddedCount() + kLanes;
  return {storage.data() + kLanes, PaddedCount(), static_cast<int>(storage.size() / stride),
          stride};
}

/// With all of its state 0 a path has no preference, and its next costs are the matching costs.
void StartPath(Plane16 states, int path) { std::fill_n(states.Row(path), states.width, 0); }

/// A front on its way along a row.
struct Cursor {
  u16* state;
  u16* ringBegin;
  u16* ringEnd;
  const SgmPenalty* penalties;
  bool leftward;
};

HWY_INLINE hn::Vec<Tag> LoadCosts(const u16* costs) { return hn::LoadU(Tag(), costs); }
HWY_INLINE hn::Vec<Tag> LoadCosts(const u8* costs) { return LoadWidened(Tag(), costs); }

/// One pixel's values for all indexes.
template <int kVectors>
using PixelCosts = std::array<hn::Vec<Tag>, kVectors>;

/// Takes a path into a pixel, and returns its costs there.
template <size_t kVectors>
HWY_INLINE PixelCosts<kVectors> StepPath(u16* state, const PixelCosts<kVectors>& costs,
                                         const SgmPenalty& penalty) {
  const Tag d;
  const auto p1 = hn::Set(d, penalty.p1);
  const auto p2 = hn::Set(d, penalty.p2);
  PixelCosts<kVectors> path;
  for (size_t i = 0; i < kVectors; ++i) {
    const u16* previous = state + i * kLanes;
    const auto stayOrJump = hn::Min(hn::Load(d, previous), p2);
    const auto neighbour = hn::Min(hn::LoadU(d, previous - 1), hn::LoadU(d, previous + 1));
    path[i] = hn::Add(costs[i], hn::Min(stayOrJump, hn::SaturatedAdd(neighbour, p1)));
  }
  auto least = path[0];
  for (size_t i = 1; i < kVectors; ++i) least = hn::Min(least, path[i]);
  least = LeastLane(d, least);
  for (size_t i = 0; i < kVectors; ++i) hn::Store(hn::Sub(path[i], least), d, state + i * kLanes);
  return path;
}

/// Takes the next path of every cursor into pixel `x`. Their costs become the pixel's sums, or are
/// added to those of an earlier visit, unless the sums are not wanted.
template <size_t kVectors, bool kSummed, typename Cost>
HWY_INLINE void VisitPixel(std::span<Cursor> cursors, const Cost* rowCosts, u16* rowSums, int x,
                           bool visited) {
  if (cursors.empty()) return;
  constexpr ptrdiff_t kCount = kVectors * kLanes;
  u16* pixelSums = rowSums + x * kCount;
  PixelCosts<kVectors> costs;
  PixelCosts<kVectors> sums;
  for (size_t i = 0; i < kVectors; ++i) {
    costs[i] = LoadCosts(rowCosts + x * kCount + i * kLanes);
    sums[i] = kSummed && visited ? hn::Load(Tag(), pixelSums + i * kLanes) : hn::Zero(Tag());
  }
  for (Cursor& cursor : cursors) {
    u16* state = cursor.state;
    u16* next = state + kCount + kLanes;
    cursor.state = next == cursor.ringEnd ? cursor.ringBegin : next;
    const PixelCosts<kVectors> path = StepPath<kVectors>(state, costs, cursor.penalties[x]);
    if constexpr (kSummed) {
      for (size_t i = 0; i < kVectors; ++i) sums[i] = hn::Add(sums[i], path[i]);
    }
  }
  if constexpr (kSummed) {
    for (size_t i = 0; i < kVectors; ++i) hn::Store(sums[i], Tag(), pixelSums + i * kLanes);
  }
}

/// Each step of a horizontal path waits for the one before it. Walking the row from both ends at
/// once, with all directions, gives the processor other work meanwhile.
template <size_t kVectors, bool kSummed, typename Cost>
void StepRow(std::span<Cursor> cursors, const Cost* costs, u16* sums, int width) {
  const auto split = std::partition(cursors.begin(), cursors.end(),
                                    [](const Cursor& cursor) { return cursor.leftward; });
  const std::span<Cursor> leftward(cursors.begin(), split);
  const std::span<Cursor> rightward(split, cursors.end());
  const bool bothWays = !leftward.empty() && !rightward.empty();
  for (int x = 0, mirrored = width - 1; x < width; ++x, --mirrored) {
    VisitPixel<kVectors, kSummed>(leftward, costs, sums, mirrored, bothWays && mirrored < x);
    VisitPixel<kVectors, kSummed>(rightward, costs, sums, x, bothWays && mirrored <= x);
  }
}

/// `StepRow` for the configured number of vectors, which it needs as a constant to keep a pixel's
/// costs in registers.
template <bool kSummed, int kVectors = 1, typename Cost>
void StepPaddedRow(std::span<Cursor> cursors, const Cost* costs, u16* sums) {
  if constexpr (kVectors * kLanes < kMaxDispCount) {
    if (kVectors * kLanes < PaddedCount()) {
      return StepPaddedRow<kSummed, kVectors + 1>(cursors, costs, sums);
    }
  }
  StepRow<kVectors, kSummed>(cursors, costs, sums, Sm_Params_Get()->width);
}

Cursor EnterRow(Plane16 states, Travel travel, const SgmPenalty* penalties, int y) {
  const int paths = states.height;
  const int first = ((-travel.dx * travel.dy * y) % paths + paths) % paths;
  if (travel.dx != 0) StartPath(states, travel.dx > 0 ? first : (first + paths - 1) % paths);
  return {states.Row(first), states.Row(0), states.Row(paths), penalties,
          travel.dy == 0 && travel.dx < 0};
}

}  // namespace

PathFront::PathFront(Travel travel, PenaltyRows penalties)
    : travel_(travel),
      penalties_(std::move(penalties)),
      states_(Area(PaddedCount() + kLanes, travel_.dy == 0 ? 1 : Sm_Params_Get()->width) + kLanes) {
  std::fill(states_.begin(), states_.end(), kGuardCost);
  const Plane16 states = StatesIn(states_);
  for (int path = 0; path < states.height; ++path) StartPath(states, path);
}

PathFront::PathFront(const PathFront& other)
    : travel_(other.travel_),
      penalties_(other.penalties_),
      states_(Buffer<u16>::CopyOf(other.states_.data(), other.states_.size())) {}

SgmSweep::SgmSweep(std::vector<PathFront> fronts)
    : fronts_(std::move(fronts)),
      sums_(Area(PaddedCount(), Sm_Params_Get()->width)),
      penalties_(Area(Sm_Params_Get()->width, fronts_.size())) {
  if (PaddedCount() != Sm_Params_Get()->dispCount) paddedCosts_.assign(sums_.size(), kPaddingCost);
}

template <bool kSummed, typename Cost>
void SgmSweep::Step(const Cost* volume, int y) {
  const int width = Sm_Params_Get()->width;
  std::array<Cursor, kMaxFronts> cursors;
  for (size_t i = 0; i < fronts_.size(); ++i) {
    SgmPenalty* penalties = &penalties_[i * width];
    fronts_[i].penalties_(penalties, y);
    cursors[i] = EnterRow(StatesIn(fronts_[i].states_), fronts_[i].travel_, penalties, y);
  }

  const std::span<Cursor> active(cursors.data(), fronts_.size());
  const Plane<const Cost> costs = CostsOfRow(volume, y);
  if (paddedCosts_.empty()) {
    StepPaddedRow<kSummed>(active, costs.data, sums_.data());
  } else {
    const Plane16 padded{paddedCosts_.data(), PaddedCount(), width};
    for (int x = 0; x < width; ++x) std::copy_n(costs.Row(x), costs.width, padded.Row(x));
    StepPaddedRow<kSummed>(active, padded.data, sums_.data());
  }
}

template <typename Cost>
ConstPlane16 SgmSweep::Advance(const Cost* volume, int y) {
  Step</*kSummed=*/true>(volume, y);
  return {sums_.data(), Sm_Params_Get()->dispCount, Sm_Params_Get()->width, PaddedCount()};
}

template <typename Cost>
void SgmSweep::Pass(const Cost* volume, int y) {
  Step</*kSummed=*/false>(volume, y);
}

template ConstPlane16 SgmSweep::Advance(const u8*, int);
template ConstPlane16 SgmSweep::Advance(const u16*, int);
template void SgmSweep::Pass(const u8*, int);
template void SgmSweep::Pass(const u16*, int);

}  // namespace rq
