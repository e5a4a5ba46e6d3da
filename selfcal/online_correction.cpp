/*
 * Runs one check of a frame and passes on the estimator's verdict. The focus zone and lens
 * position go from the monitor's state into the estimator, and its findings go back there for the
 * host to fetch. Publishing follows each estimate, whether or not new matrices are to be
 * installed.
 */
#include "selfcal/online_correction.h"

#include <cmath>

#include "selfcal/estimator.h"

namespace rq {

u32 Dw_Process(const u8* image1, const u8* image2, u16 w, u16 h, f64* outH1, f64* outH2,
               const CalibRecord512* record, u32 always) {
  const DeformMonitorState& state = MonitorState();
  const StereoCameras cameras(*record);
  DeformResult result;
  // The estimator gets a copy, so the record's own angles remain for the comparison in
  // `PublishEstimate`; a copy left as it is publishes a change of 0.
  Vec3 angles1 = cameras.angles1;
  const u32 install = Dw_Estimate(&result, {image1, image2, w, h}, cameras, outH1, outH2, &angles1,
                                  record, state.zone, always, state.lensPosition);
  Store(outH2, kIdentity3);
  PublishEstimate(result, cameras.angles1, angles1);
  return install;
}

void PublishEstimate(const DeformResult& result, const Vec3& anglesBefore,
                     const Vec3& anglesAfter) {
  DeformMonitorState& state = MonitorState();
  state.result.status = result.status;
  state.result.levelsA = result.levelsA;
  if (result.status == 1) state.result.levelsB = result.levelsB;
  for (size_t axis = 0; axis < state.angleDiff.size(); ++axis) {
    // A damaged record has no angles, and is never corrected.
    const f64 change = anglesAfter[axis] - anglesBefore[axis];
    state.angleDiff[axis] = std::isnan(change) ? 0 : change;
  }
}

}  // namespace rq
