// The deformation monitor's state: what the host tells the online correction and reads back from
// it. It outlives the engine's initialisation and close, and no lock protects it.
#pragma once

#include <array>

#include "base/types.h"

namespace rq {

inline constexpr u32 kDwOk = 0;

/// The ways in which the rows of two rectified images drift apart.
enum DeformMeasure { kVerticalOffset, kCrossTerm, kLeftRight, kTopBottom, kDeformMeasures };

/// Per measure, 0 for no deformation or a level of 1 to 3 with the sign of the measure.
using DeformLevels = std::array<i32, kDeformMeasures>;

/// The part of the working image that the lens is focused on, in pixels.
struct FocusZone {
  u16 x = 0;
  u16 y = 0;
  u16 width = 0;
  u16 height = 0;
  bool valid = false;
};

/// What one estimate found.
struct DeformResult {
  i32 status = 0;          ///< 1 when a deformation is flagged
  DeformLevels levelsA{};  ///< as found in the rectified images
  DeformLevels levelsB{};  ///< as left after the correction
};

struct DeformMonitorState {
  f64 lensPosition = 0;  ///< the main camera's lens code
  FocusZone zone;
  DeformResult result;             ///< `levelsB` is that of the latest flagged estimate
  std::array<f64, 3> angleDiff{};  ///< the latest correction of camera 1 about x, y, z, in degrees
};

/// The one state of the process.
DeformMonitorState& MonitorState();

/// The score below which `measure` is flagged, at the sensitivity that the host chose.
f64 FlaggingScore(int measure);

/// Sums a set of levels up for the host: 0 for no deformation, 3 for a slight vertical offset
/// alone, 2 for a marked top-bottom difference alone, 1 for anything else.
u32 DeformClass(const DeformLevels& levels);

/// Hands the main camera's lens code to the monitor. Any `mode` but 0 does nothing.
void Dw_LensPosition_Set(u32 mode, f64 lensPosition);

}  // namespace rq
