// A refinement that also writes its result into a calibration record.
#pragma once

#include "calibration/records.h"
#include "selfcal/camera_refinement.h"

namespace rq {

/// Where set, the record that the twin corrects and places its offsets by.
extern CalibRecord512* RefineRecordSink;

/// `Dw_Refine`; then, whatever its result, rewrites the `RefineRecordSink` if there is one.
/// Camera 1 gets the refined projection: `rotIn` (3x3) is camera 2's rotation and `tIn` camera 1's
/// centre. Camera 2 gets square pixels. Each camera whose entry of `lensCodes` is not
/// `kVcmCodeNone` gets the object distance that it focuses on.
i32 Dw_Refine(u32 count, const PointMatch* pairs, PairGeometry* geometry, const f64* rotIn,
              const f64* tIn, const VcmCode* lensCodes);

}  // namespace rq
