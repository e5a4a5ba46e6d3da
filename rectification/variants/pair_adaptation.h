// Adapts both cameras of a record at once, each to a window and a size of its own.
#pragma once

#include "rectification/crop.h"
#include "rectification/variants/lens_points.h"

namespace rq {

/// Moves camera 1's rectified image `d` pixels to the right. Returns `kAdjOk`.
u32 Rect_RectifiedShift(CalibRecord512* record, f64 d);

/// `Rect_RecordCrop512` for both cameras. Two whole sensors change nothing, nor does a failure.
u32 Rect_RecordCropPair512(CalibRecord512* record, u16 W1, u16 H1, const u16 crop1[4], u16 W2,
                           u16 H2, const u16 crop2[4]);

/// When it changes the record, it also writes the principal points of `CameraCrop`.
u32 Rect_RecordCropPair512Ex(CalibRecord512* record, u16 W1, u16 H1, const u16 crop1[4], u16 W2,
                             u16 H2, const u16 crop2[4], f64* px1, f64* py1, f64* px2, f64* py2);

/// Adapts a copy of `source` to the sizes, windows, lens codes and `shift`, and freezes its point
/// transfers: `block1` is camera 2 forward, `block2` camera 1 forward and `block3` camera 2
/// inverse. Returns `kAdjOk`, or `kAdjErrCropFit` or the lens model's code when a block is left
/// unwritten.
u32 Rect_PointParamsPrepare(LensPointParams* block1, LensPointParams* block2,
                            LensPointParams* block3, const CalibRecord512* source, u16 W2, u16 H2,
                            u16 W1, u16 H1, f64 shift, VcmCode code2, VcmCode code1,
                            const u16 crop2[4], const u16 crop1[4]);

}  // namespace rq
