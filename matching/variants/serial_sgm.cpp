/*
 * Aggregates path costs one direction at a time over plane-major volumes and selects disparities
 * from the sums. Eight directions are split into a forward half, 0 to 3, and a backward half, 4 to
 * 7. The configured method decides whether the halves are added, used singly or compared by their
 * best costs, or whether aggregation is left out. Each direction builds its own gradients and
 * penalties, then sweeps a copy of the costs.
 */
#include "matching/variants/serial_sgm.h"

#include <algorithm>
#include <vector>

#include "matching/variants/plane_selection.h"
#include "matching/variants/sgm_paths.h"
#include "matching/variants/volume_selection.h"
#include "matching/workspace.h"

namespace rq {
namespace {

constexpr int kDirectionsPerHalf = 4;

/// The sweep follows from the travel, so one function serves both halves.
void AggregateInPlace(CostPlanes16* planes, const SgmPenaltyMap* penalty, int qdx, int qdy) {
  Buffer<CostVolume16> volume = PixelMajorCopy(planes);
  // The offsets point back to the previous pixel, so they are negated to give the travel: (-1, 0)
  // means a path going right. One volume is both input and output.
  AggregatePaths<u16>(volume.data(), volume.data(), {{{-qdx, -qdy}, penalty}});
  Volume16ToPlaneMajor(planes, volume.data());
}

std::vector<CostPlanes16> SumOfHalf(const CostPlanes16* cost, const u8* image, bool forward) {
  // The vector starts at zero, which the additions rely on; `path` is overwritten for each
  // direction.
  std::vector<CostPlanes16> sum(VolumeEntries());
  Buffer<CostPlanes16> path(sum.size());
  for (int i = 0; i < kDirectionsPerHalf; ++i) {
    Sm_SerialPath_Aggregate(path.data(), cost, image, forward ? i : kDirectionsPerHalf + i);
    Sm_Volume16_AddSerial(sum.data(), path.data());
  }
  return sum;
}

struct Selection {
  explicit Selection(const std::vector<CostPlanes16>& sum) {
    Sm_Planes_Wta(index.data(), bestCost.data(), sum.data());
    Sm_Planes_Subpixel(disp.data(), index.data(), sum.data());
  }

  // Must stay the first member, as the sizes of the other two are taken from it.
  Buffer<u16> index{Sm_Params_Get()->pixelCount};
  Buffer<u16> bestCost{index.size()};
  Buffer<DisparityMap16> disp{index.size()};
};

/// A packed plane is turned by 180 degrees when its samples are reversed.
template <typename T>
std::vector<T> TurnedPlanes(const T* planes, int count) {
  const size_t pixels = Sm_Params_Get()->pixelCount;
  std::vector<T> turned(count * pixels);
  // Planes keep their order and only the pixels inside each are reversed; reversing the whole
  // array would also turn the disparity order around.
  for (size_t first = 0; first < turned.size(); first += pixels) {
    std::reverse_copy(planes + first, planes + first + pixels, &turned[first]);
  }
  return turned;
}

// Both outputs are left as they were when no line here matches the method. `forward` matters for
// `kSelectFour` alone.
void SelectView(DisparityMap16* disp, u16* index, const CostPlanes16* cost, const u8* image,
                bool forward) {
  const u8 method = Sm_Params_Get()->finalSelectMethod;
  if (method == kSelectRaw) Sm_PlanesSelect(disp, index, cost);
  if (method == kSelectEight) Sm_SerialSgm_Eight(disp, index, cost, image);
  if (method == kSelectHalves) Sm_SerialSgm_Halves(disp, index, cost, image);
  if (method == kSelectFour) Sm_SerialSgm_Four(disp, index, cost, image, nullptr, forward);
}

}  // namespace

u32 Sm_SerialSgm_Run(DisparityMap16* dispLeft, DisparityMap16* dispRight,
                     const CostPlanes16* costLeft, const CostPlanes16* costRight,
                     const u8* imageLeft, const u8* imageRight) {
  const SmParams& params = *Sm_Params_Get();
  if (params.finalSelectMethod == kSelectTurned) {
    return Sm_SerialSgm_Turned(dispLeft, dispRight, costLeft, costRight, imageLeft, imageRight);
  }
  // The views get opposite halves: with `dispDirection` 1 the left takes directions 0 to 3 and the
  // right 4 to 7.
  const bool leftForward = params.dispDirection != 0;
  SelectView(dispLeft, Sm_Workspace_Get()->sgmWtaLeft, costLeft, imageLeft, leftForward);
  SelectView(dispRight, Sm_Workspace_Get()->sgmWtaRight, costRight, imageRight, !leftForward);
  return kPipeOk;
}

u32 Sm_SerialSgm_Eight(DisparityMap16* disp, u16* index, const CostPlanes16* cost,
                       const u8* image) {
  std::vector<CostPlanes16> sum = SumOfHalf(cost, image, /*forward=*/true);
  Sm_Volume16_AddSerial(sum.data(), SumOfHalf(cost, image, /*forward=*/false).data());
  Sm_PlanesSelect(disp, index, sum.data());
  return kPipeOk;
}

u32 Sm_SerialSgm_Four(DisparityMap16* disp, u16* index, const CostPlanes16* cost, const u8* image,
                      const void* /*unused*/, u8 forward) {
  Sm_PlanesSelect(disp, index, SumOfHalf(cost, image, forward != 0).data());
  return kPipeOk;
}

u32 Sm_SerialSgm_Halves(DisparityMap16* disp, u16* index, const CostPlanes16* cost,
                        const u8* image) {
  const Selection forward(SumOfHalf(cost, image, /*forward=*/true));
  const Selection backward(SumOfHalf(cost, image, /*forward=*/false));
  // Both choices use the same pair of costs, so the code and index of a pixel come from the same
  // half.
  Sm_Disparity_SelectByCost(disp, forward.disp.data(), backward.disp.data(),
                            forward.bestCost.data(), backward.bestCost.data());
  Sm_Disparity_SelectByCost(index, forward.index.data(), backward.index.data(),
                            forward.bestCost.data(), backward.bestCost.data());
  return kPipeOk;
}

u32 Sm_SerialSgm_Turned(DisparityMap16* dispLeft, DisparityMap16* dispRight,
                        const CostPlanes16* costLeft, const CostPlanes16* costRight,
                        const u8* imageLeft, const u8* imageRight) {
  const SmParams& params = *Sm_Params_Get();
  const SmPlanes& planes = *Sm_Workspace_Get();
  Sm_SerialSgm_Halves(dispLeft, planes.sgmWtaLeft, costLeft, imageLeft);
  // Turning by 180 degrees swaps each direction with its opposite, so equal costs now go to what
  // is the backward half of the upright view.
  Sm_SerialSgm_Halves(dispRight, planes.sgmWtaRight,
                      TurnedPlanes(costRight, params.dispCount).data(),
                      TurnedPlanes(imageRight, kColourPlanes).data());
  // Codes and indexes must both be turned back, or they would belong to the wrong pixels.
  for (u16* map : {dispRight, planes.sgmWtaRight}) std::reverse(map, map + params.pixelCount);
  return kPipeOk;
}

void Sm_SerialPath_Aggregate(CostPlanes16* path, const CostPlanes16* cost, const u8* image,
                             u8 direction) {
  Buffer<u8> gradient(Sm_Params_Get()->pixelCount);
  Buffer<SgmPenaltyMap> penalty(2 * gradient.size());
  Sm_PathGradient_BuildPlanar(gradient.data(), image, direction);
  Sm_PenaltyMap_Build(penalty.data(), gradient.data());
  // The sweep works in place, so it gets a copy and `cost` stays usable for the next direction.
  std::copy_n(cost, VolumeEntries(), path);
  const Travel travel = TravelOf(SgmDirection{direction});
  const auto sweep =
      direction < kDirectionsPerHalf ? Sm_SerialPath_Forward : Sm_SerialPath_Backward;
  sweep(path, penalty.data(), -travel.dx, -travel.dy);
}

void Sm_SerialPath_Forward(CostPlanes16* volume, const SgmPenaltyMap* penalty, i16 qdx, i16 qdy) {
  AggregateInPlace(volume, penalty, qdx, qdy);
}

void Sm_SerialPath_Backward(CostPlanes16* volume, const SgmPenaltyMap* penalty, i16 qdx, i16 qdy) {
  AggregateInPlace(volume, penalty, qdx, qdy);
}

void Sm_Disparity_SelectByCost(u16* out, const u16* a, const u16* b, const u16* costA,
                               const u16* costB) {
  // The smaller cost wins and a tie keeps `a`: 120 against 90 takes `b`, 90 against 90 takes `a`.
  for (size_t i = 0; i < Sm_Params_Get()->pixelCount; ++i)
    out[i] = costA[i] > costB[i] ? b[i] : a[i];
}

}  // namespace rq
