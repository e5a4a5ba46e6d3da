// The online correction's twin: the same steps under the caller's control, with scores, up to three
// placements by distance, and the result written into a record. See twin_state.h for its settings.
#pragma once

#include "calibration/records.h"
#include "selfcal/monitor.h"
#include "selfcal/pairs.h"

namespace rq {

/// The twin's results, beside `kDwOk`: graded and not corrected.
enum : u32 {
  kDwErrRefine = 0x4009,      ///< no usable correction was found
  kDwErrNoDistance = 0x400A,  ///< a distance is missing, or no pair lies in the focus zone
  kDwTwinFlagged = 0x400B,    ///< corrected, and what is left is still flagged
  kDwTwinClear = 0x400E,      ///< corrected, and nothing is flagged any more
  kDwErrFewPairs = 0x400F,    ///< fewer than 100 inliers
};

/// Any other mode corrects a deformation that is flagged.
enum : u32 { kTwinAlwaysCorrect = 1, kTwinGradeOnly = 2 };

/// Like `Dw_Process`. `spread` receives how evenly the inliers cover the image, from 0 to 10, when
/// there are any. `outH1Second` and `outH1Third` receive camera 1's matrix for the second and third
/// distance when those are used. With `bandFilter` 1 only rows 209 to 751 of camera 1 count.
u32 Dw_ProcessTwin(f64* spread, const u8* image1, const u8* image2, u16 w, u16 h, f64* outH1,
                   f64* outH1Second, f64* outH1Third, f64* outH2, const CalibRecord512* record,
                   u32 mode, u8 bandFilter);

/// Shifts `rect1` (3x3) so that the nearest pair in the zone has the disparity that `record` gives
/// an object `distance` millimetres away; see `ZoneSurvey`. Returns 0, with `rect1` unchanged, when
/// no pair lies in the zone, and 1 otherwise.
u32 Dw_DisparityShift(const CalibRecord512* record, f64* rect1, const f64* rect2, u16 zoneX,
                      u16 zoneY, u16 zoneW, u16 zoneH, u16 w, u16 h, u32 n, const PointMatch* pairs,
                      f64 distance);

}  // namespace rq
