// The entry of the online self-calibration: checks a frame's rectification against what the two
// cameras really see, and proposes a better one when they have drifted.
#pragma once

#include "calibration/records.h"
#include "geometry/matrix.h"
#include "selfcal/monitor.h"

namespace rq {

/// Checks the luma of camera 1's and camera 2's images (`w` x `h`, packed), both rectified with
/// `record`, and publishes the findings in the `MonitorState`. With `always` 1 it also corrects a
/// pair that is not flagged.
///
/// Returns 1 when `outH1` and `outH2` (3x3) are to replace the record's rectifying matrices; they
/// are then finite and invertible. Returns 0, with `outH1` not written, when the record's own must
/// stay, whatever `always` is. `outH2` always receives the identity.
u32 Dw_Process(const u8* image1, const u8* image2, u16 w, u16 h, f64* outH1, f64* outH2,
               const CalibRecord512* record, u32 always);

/// Stores an estimate, and how it changed camera 1's angles, in the `MonitorState`.
void PublishEstimate(const DeformResult& result, const Vec3& anglesBefore, const Vec3& anglesAfter);

}  // namespace rq
