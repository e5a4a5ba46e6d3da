/*
 * Computes path costs for whole volumes by sweeping the image row by row and copying each row's
 * result into the output volume. The single directions and the sums of three all end in
 * `AggregatePaths`, which pairs each direction with its own penalty map and lets one `SgmSweep`
 * carry them together. The `Aggregate` functions first derive those maps from the image through
 * `PenaltiesOf`. Maps and sweep are local to a call, so nothing carries over to the next one.
 */
#include "matching/variants/sgm_paths.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "base/buffer.h"
#include "matching/sgm_sweep.h"

namespace rq {
namespace {

using enum SgmDirection;

// With a single entry, the rule that directions cross the rows in the same sense is met at once,
// so this also serves the two horizontal directions.
template <typename Cost>
void AggregatePath(SgmDirection direction, u16* path, const Cost* cost, const u16* penalty) {
  AggregatePaths(path, cost, {{TravelOf(direction), penalty}});
}

// Builds the map of one direction in stages: gradient, penalties from the gradient, then
// optionally adapted penalties. A map has two entries per pixel. `plateau` is only passed on when
// `adapt` is set, so it may be null otherwise.
Buffer<SgmPenaltyMap> PenaltiesOf(const u8* image, SgmDirection direction, bool adapt,
                                  const u8* plateau) {
  const size_t pixels = Sm_Params_Get()->pixelCount;
  Buffer<u8> gradient(pixels);
  Buffer<SgmPenaltyMap> penalty(2 * pixels);
  Sm_PathGradient_Build(gradient.data(), image, static_cast<u8>(direction));
  Sm_PenaltyMap_Build(penalty.data(), gradient.data());
  if (!adapt) return penalty;
  // Adaptation reads the finished map while it fills another, hence the second buffer.
  Buffer<SgmPenaltyMap> adapted(penalty.size());
  Sm_PenaltyMap_AdaptRight(adapted.data(), image, static_cast<u8>(direction), penalty.data(),
                           plateau);
  return adapted;
}

}  // namespace

template <typename Cost>
void AggregatePaths(CostVolume16* sums, const Cost* cost,
                    std::initializer_list<PenalisedDirection> directions) {
  std::vector<PathFront> fronts;
  for (const PenalisedDirection& direction : directions) {
    // The two adjacent u16 entries of a pixel are read as one `SgmPenalty`, which makes the map a
    // plane of the working width.
    const auto pairs = WorkingPlane(reinterpret_cast<const SgmPenalty*>(direction.penalty));
    // `pairs` is captured by value because the sweep calls this after the loop body has ended. The
    // map behind it is not copied and must outlive the sweep.
    fronts.emplace_back(direction.travel, [pairs](SgmPenalty* row, int y) {
      std::copy_n(pairs.Row(y), pairs.width, row);
    });
  }
  SgmSweep sweep(std::move(fronts));
  const int height = Sm_Params_Get()->height;
  for (int step = 0; step < height; ++step) {
    // The first direction alone decides the row order, so the list must not be empty and the
    // others must agree with its `dy`.
    const int y = RowInSweep(step, directions.begin()->travel.dy, height);
    const ConstPlane16 row = sweep.Advance(cost, y);
    const Plane16 out = CostsOfRow(sums, y);
    // A row of these planes holds the costs of one pixel, so `height` counts the pixels of the
    // image row and `width` their costs. Copying after `Advance` is what lets `sums` be the cost
    // volume itself.
    for (int x = 0; x < row.height; ++x) std::copy_n(row.Row(x), row.width, out.Row(x));
  }
}

// The template is defined in this source file, so other sources can link only against these two
// cost types.
template void AggregatePaths(CostVolume16*, const u8*, std::initializer_list<PenalisedDirection>);
template void AggregatePaths(CostVolume16*, const u16*, std::initializer_list<PenalisedDirection>);

void Sm_SgmPath_Right(u16* path, const u8* cost, const u16* penalty) {
  AggregatePath(kRight, path, cost, penalty);
}

void Sm_SgmPath_DownRight(u16* path, const u8* cost, const u16* penalty) {
  AggregatePath(kDownRight, path, cost, penalty);
}

void Sm_SgmPath_Down(u16* path, const u8* cost, const u16* penalty) {
  AggregatePath(kDown, path, cost, penalty);
}

void Sm_SgmPath_DownLeft(u16* path, const u8* cost, const u16* penalty) {
  AggregatePath(kDownLeft, path, cost, penalty);
}

void Sm_SgmPath_Left(u16* path, const u8* cost, const u16* penalty) {
  AggregatePath(kLeft, path, cost, penalty);
}

void Sm_SgmPath_UpLeft(u16* path, const u8* cost, const u16* penalty) {
  AggregatePath(kUpLeft, path, cost, penalty);
}

void Sm_SgmPath_Up(u16* path, const u8* cost, const u16* penalty) {
  AggregatePath(kUp, path, cost, penalty);
}

void Sm_SgmPath_UpRight(u16* path, const u8* cost, const u16* penalty) {
  AggregatePath(kUpRight, path, cost, penalty);
}

void Sm_SgmPath16_Right(u16* path, const u16* cost, const u16* penalty) {
  AggregatePath(kRight, path, cost, penalty);
}

void Sm_SgmPath16_DownRight(u16* path, const u16* cost, const u16* penalty) {
  AggregatePath(kDownRight, path, cost, penalty);
}

void Sm_SgmPath16_Down(u16* path, const u16* cost, const u16* penalty) {
  AggregatePath(kDown, path, cost, penalty);
}

void Sm_SgmPath16_DownLeft(u16* path, const u16* cost, const u16* penalty) {
  AggregatePath(kDownLeft, path, cost, penalty);
}

void Sm_SgmPath16_Left(u16* path, const u16* cost, const u16* penalty) {
  AggregatePath(kLeft, path, cost, penalty);
}

void Sm_SgmPath16_UpLeft(u16* path, const u16* cost, const u16* penalty) {
  AggregatePath(kUpLeft, path, cost, penalty);
}

void Sm_SgmPath16_Up(u16* path, const u16* cost, const u16* penalty) {
  AggregatePath(kUp, path, cost, penalty);
}

void Sm_SgmPath16_UpRight(u16* path, const u16* cost, const u16* penalty) {
  AggregatePath(kUpRight, path, cost, penalty);
}

void Sm_SgmPath_Aggregate(u16* pathVolume, const u8* cost, const u8* image, u8 direction,
                          const u8* plateau) {
  constexpr std::array kPaths = {Sm_SgmPath_Right,    Sm_SgmPath_DownRight, Sm_SgmPath_Down,
                                 Sm_SgmPath_DownLeft, Sm_SgmPath_Left,      Sm_SgmPath_UpLeft,
                                 Sm_SgmPath_Up,       Sm_SgmPath_UpRight};
  const auto penalty = PenaltiesOf(image, SgmDirection{direction}, plateau != nullptr, plateau);
  // The table must follow the numbering of `SgmDirection`, as the same number selects penalties
  // and path. The remainder keeps the index within the eight entries, so 10 would pick entry 2,
  // `Sm_SgmPath_Down`; the penalties are built from the unreduced number.
  kPaths[direction % kPaths.size()](pathVolume, cost, penalty.data());
}

void Sm_SgmPath16_Aggregate(u16* pathVolume, const u16* cost, const u8* image, u8 direction,
                            const u8* plateau) {
  constexpr std::array kPaths = {Sm_SgmPath16_Right,    Sm_SgmPath16_DownRight, Sm_SgmPath16_Down,
                                 Sm_SgmPath16_DownLeft, Sm_SgmPath16_Left,      Sm_SgmPath16_UpLeft,
                                 Sm_SgmPath16_Up,       Sm_SgmPath16_UpRight};
  const auto penalty = PenaltiesOf(image, SgmDirection{direction}, plateau != nullptr, plateau);
  kPaths[direction % kPaths.size()](pathVolume, cost, penalty.data());
}

// One sweep yields the sum directly, without a volume per direction. Each map must belong to the
// direction it is listed with.
void Sm_SgmPaths_Down3(u16* sumVolume, const u16* cost, const u16* penalty1, const u16* penalty2,
                       const u16* penalty3) {
  AggregatePaths(sumVolume, cost,
                 {{TravelOf(kDownRight), penalty1},
                  {TravelOf(kDown), penalty2},
                  {TravelOf(kDownLeft), penalty3}});
}

void Sm_SgmPaths_Up3(u16* sumVolume, const u16* cost, const u16* penalty5, const u16* penalty6,
                     const u16* penalty7) {
  AggregatePaths(
      sumVolume, cost,
      {{TravelOf(kUpLeft), penalty5}, {TravelOf(kUp), penalty6}, {TravelOf(kUpRight), penalty7}});
}

void Sm_SgmDown3_Aggregate(u16* sumVolume, const u16* cost, const u8* image, const u8* plateau) {
  const auto of = [&](SgmDirection direction) {
    return PenaltiesOf(image, direction, true, plateau);
  };
  // The three maps are temporaries that live until the end of this statement, so their pointers
  // hold for the whole call. Storing a `data()` pointer first and calling afterwards would leave
  // it dangling.
  Sm_SgmPaths_Down3(sumVolume, cost, of(kDownRight).data(), of(kDown).data(), of(kDownLeft).data());
}

void Sm_SgmUp3_Aggregate(u16* sumVolume, const u16* cost, const u8* image, const u8* plateau) {
  const auto of = [&](SgmDirection direction) {
    return PenaltiesOf(image, direction, true, plateau);
  };
  Sm_SgmPaths_Up3(sumVolume, cost, of(kUpLeft).data(), of(kUp).data(), of(kUpRight).data());
}

}  // namespace rq
