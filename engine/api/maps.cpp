// The exported calls that work on the host's own maps: filling holes and measuring.

#include <cmath>
#include <limits>
#include <utility>

#include "base/arithmetic.h"
#include "base/plane.h"
#include "calibration/reader.h"
#include "engine/api/boundary.h"
#include "engine/core.h"
#include "geometry/camera.h"
#include "rectification/focus.h"
#include "rectification/rescale.h"
#include "refinement/output/neighbour_fill.h"

using namespace rq;

namespace {

// Map values count eighths of a pixel, so a value of 20 means 2.5 pixels.
constexpr f64 kCodesPerPixel = 8;
constexpr u16 kLargestWord = std::numeric_limits<u16>::max();

bool IsImageSide(u32 side) { return side >= 1 && side <= kLargestWord; }

/// Tenths of a unit while they fit 16 bits, else whole units.
u16 DistanceCode(f64 distance) {
  constexpr f64 kTenths = 10;
  // The limit is 6553.5, the largest distance whose tenths fit. A distance of 123.4 is scaled to
  // 1234, while 7000 stays 7000.
  if (distance < kLargestWord / kTenths) distance *= kTenths;
  return SaturateCast<u16>(distance + 0.5);
}

/// The distance of a map value, or `kCalErrRecord` for cameras without baseline or focal length.
u32 DistanceOf(u16* out, u16 disparity8, const CalibRecord512& record) {
  // A pixel without disparity is no error: it gives distance 0 and success before the cameras are
  // looked at.
  if (disparity8 == kDispNone) {
    *out = 0;
    return 0;
  }
  const Mat34 mainProjection = Widened(record.camera2.projection);
  f64 baseline = 0;
  Geo_Baseline(&baseline, mainProjection.data(), Widened(record.camera1.projection).data());
  const Mat3 intrinsics = DecomposeOrZero(mainProjection).k;
  // Elements 0 and 4 are the first two on the diagonal of the 3x3 matrix, the horizontal and
  // vertical focal lengths, and their mean is used.
  const f64 focalLength = (intrinsics[0] + intrinsics[4]) / 2;
  // One test on the product catches a baseline or focal length that is zero, infinite or not a
  // number. `out` is not written then.
  if (!std::isnormal(baseline * focalLength)) return kCalErrRecord;

  f64 distance = 0;
  Geo_DepthFromDisparity(&distance, baseline, focalLength, disparity8 / kCodesPerPixel);
  *out = DistanceCode(distance);
  return 0;
}

}  // namespace

u32 rqKRM2_HolelessPolish(u16* map, u16 width, u16 height) {
  if (!map) return kEngErrNullPointer;
  return GuardedOnTeam([&] {
    Ref_HoleFill3x3(map, width, height);
    return 0u;
  });
}

u32 rqKRM2_Disparity2Distance(u16* outDistance, u16 disparity8, const u8* moduleData,
                              u32 moduleDataLen, u32 lensCode, u32 lensCode2, u32 width1,
                              u32 height1, u32 width2, u32 height2) {
  if (!outDistance || !moduleData) return kEngErrNullPointer;
  const CameraLayout layout = Settings().cameraLayout;
  // The sides are swapped before the record is rescaled, so that they match the orientation of a
  // turned layout.
  if (layout >= kFirstTurnedLayout) {
    std::swap(width1, height1);
    std::swap(width2, height2);
  }
  return Guarded([&]() -> u32 {
    u8 bytes[kRecord512Size];
    u32 size = 0;
    u32 type = 0;
    u32 index = 0;
    // The record comes from the module data alone and is chosen by the main lens code. A failure
    // is returned before the sizes are checked, so bad calibration data is reported ahead of a bad
    // size.
    if (const u32 code =
            Cal_RecordRead(bytes, &size, &type, &index, nullptr, 0, moduleData, moduleDataLen, 0,
                           LayoutIndexOf(layout), static_cast<i32>(lensCode), kChooseByLensCode)) {
      return code;
    }
    for (const u32 side : {width1, height1, width2, height2}) {
      if (!IsImageSide(side)) return kEngErrBadSize;
    }
    auto record = LoadRecord<CalibRecord512>(bytes);
    // Works on a local record, so the engine's working record stays as it was. Rescaling to the
    // two image sizes comes before the focus correction, which takes the second lens code first
    // and the main one after it.
    Rect_RecordRescale512Pair(&record, width1, height1, width2, height2);
    Rect_FocusCompensate(&record, lensCode2, lensCode);
    return DistanceOf(outDistance, disparity8, record);
  });
}

u32 rqKRM2_DistanceMeasurement(f64* out, const u16* map, i32 width, i32 height, u16 x1, u16 y1,
                               u16 x2, u16 y2, u32 lensCode) {
  if (!out || !map) return kEngErrNullPointer;
  const ConstPlane16 codes{map, width, height};
  // Both points must lie in the map before the loop below reads their values.
  if (!codes.Contains(x1, y1) || !codes.Contains(x2, y2)) return kEngErrPointOutside;
  for (const u16 code : {codes.At(x1, y1), codes.At(x2, y2)}) {
    // Both 0 and `kDispNone` count as no disparity, and one such point is enough to refuse the
    // measurement.
    if (code == 0 || code == kDispNone) return kEngErrNoDisparity;
  }
  // Two triples of x, y and disparity, with the disparity turned from eighths into pixels.
  const f64 points[] = {f64(x1), f64(y1), codes.At(x1, y1) / kCodesPerPixel,
                        f64(x2), f64(y2), codes.At(x2, y2) / kCodesPerPixel};
  return Guarded([&] { return Eng_Core_MeasureDistance(out, width, height, points, lensCode); });
}
