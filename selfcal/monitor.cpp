/*
 * Keeps the process-wide settings and findings, and the calls through which the host reaches them.
 * Setters overwrite the focus zone, the lens position or the sensitivities, which then hold until
 * the next such call. Fetch calls copy the stored findings out, skip null destinations and work
 * out the classes from the levels on the spot. The sensitivities live beside `state`, not in it,
 * and are read through `FlaggingScore`.
 */
#include "selfcal/monitor.h"

#include <algorithm>
#include <cstdlib>

#include "rqKRM2.h"

namespace rq {
namespace {

constexpr std::array<f32, 5> DeformScoreThreshold = {7.5F, 8.0F, 8.5F, 9.0F, 9.5F};

// The host receives these as plain numbers, so their order must stay.
enum : u32 { kClassNone, kClassGeneral, kClassTopBottom, kClassSlightOffset };

DeformMonitorState state;

/// Per measure, an index into `DeformScoreThreshold`: the host's level minus 1.
std::array<i32, kDeformMeasures> DeformSensitivity = {3, 3, 2, 3};

bool IsSensitivityLevel(i32 level) {
  return level >= 1 && level <= std::ssize(DeformScoreThreshold);
}

template <typename T>
void Deliver(T* destination, T value) {
  if (destination != nullptr) *destination = value;
}

void DeliverLevels(const std::array<i32*, kDeformMeasures>& destinations, u32* deformClass,
                   const DeformLevels& levels) {
  for (int k = 0; k < kDeformMeasures; ++k) Deliver(destinations[k], levels[k]);
  Deliver(deformClass, DeformClass(levels));
}

}  // namespace

DeformMonitorState& MonitorState() { return state; }

// A higher level raises the bar and so flags milder deformation: level 1 asks for a score of 7.5,
// level 4 (index 3) for 9.
f64 FlaggingScore(int measure) { return DeformScoreThreshold[DeformSensitivity[measure]]; }

u32 DeformClass(const DeformLevels& levels) {
  int total = 0;
  for (const i32 level : levels) total += std::abs(level);
  if (total == 0) return kClassNone;
  if (total == 1) return levels[kVerticalOffset] != 0 ? kClassSlightOffset : kClassGeneral;
  // Top-bottom must make up the whole total: {0, 0, 0, -2} gives class 2, but {1, 0, 0, 2} sums to
  // 3 and gives class 1.
  return total == std::abs(levels[kTopBottom]) ? kClassTopBottom : kClassGeneral;
}

void Dw_LensPosition_Set(u32 mode, f64 lensPosition) {
  if (mode == 0) state.lensPosition = lensPosition;
}

}  // namespace rq

using namespace rq;

void rqDW_SetFocusZoneAndVCM(u16 zoneX, u16 zoneY, u16 zoneW, u16 zoneH, u8 zoneValid,
                             f64 lensPosition) {
  state.zone = {zoneX, zoneY, zoneW, zoneH, zoneValid != 0};
  state.lensPosition = lensPosition;
}

u32 rqDW_SetDeformTh(i32 level0, i32 level1, i32 level2, i32 level3) {
  const std::array levels = {level0, level1, level2, level3};
  // All four levels are checked before the first is stored, so one bad level leaves the old set
  // whole.
  if (!std::all_of(levels.begin(), levels.end(), IsSensitivityLevel)) return kDwErrBadLevel;
  for (int k = 0; k < kDeformMeasures; ++k) DeformSensitivity[k] = levels[k] - 1;
  return kDwOk;
}

u32 rqDW_DeformInfo_Fetch(i32* a0, i32* a1, i32* a2, i32* a3, u32* classA, i32* b0, i32* b1,
                          i32* b2, i32* b3, u32* classB) {
  DeliverLevels({a0, a1, a2, a3}, classA, state.result.levelsA);
  DeliverLevels({b0, b1, b2, b3}, classB, state.result.levelsB);
  return kDwOk;
}

void rqDW_AngleDiff_Fetch(f64* dx, f64* dy, f64* dz) {
  Deliver(dx, state.angleDiff[0]);
  Deliver(dy, state.angleDiff[1]);
  Deliver(dz, state.angleDiff[2]);
}
