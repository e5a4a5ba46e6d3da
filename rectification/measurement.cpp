/*
 * Computes the distance in space between two points of a disparity map. The first calibration
 * record supplies the baseline and camera 2's intrinsics, which are scaled to the map's size. Both
 * points are turned into the record's orientation and then placed along their rays at the depths
 * that their disparities give. Every check precedes the turning, so a failure leaves the caller's
 * points as they were.
 */
#include "rectification/measurement.h"

#include <cmath>
#include <optional>

#include "calibration/reader.h"
#include "geometry/camera.h"
#include "geometry/scaling.h"
#include "geometry/svd.h"
#include "rectification/conversion.h"
#include "rectification/record_camera.h"

namespace rq {
namespace {

std::optional<CalibRecord512> ReadFirstRecord(const u8* container, u32 containerSize,
                                              const u8* moduleData, u32 moduleDataLen,
                                              u32 layoutSelector, u32 lensCode) {
  u8 bytes[sizeof(CalibRecord512)]{};
  u32 size = 0, type = 0, index = 0;
  if (Cal_RecordRead(bytes, &size, &type, &index, container, containerSize, moduleData,
                     moduleDataLen, 0, layoutSelector, lensCode, 0) != 0) {
    return std::nullopt;
  }
  // Records of the other form are converted, so the caller sees a single layout.
  if (type != kRecordType464) return LoadRecord<CalibRecord512>(bytes);
  CalibRecord512 record{};
  if (ToWorkingForm(&record, LoadRecord<CalibRecord464>(bytes)) != kConvOk) return std::nullopt;
  return record;
}

}  // namespace

u32 Meas_PointDistance(f64* distance, i32 W, i32 H, f64 points[6], const u8* container,
                       u32 containerSize, const u8* moduleData, u32 moduleDataLen,
                       u32 layoutSelector, u32 lensCode) {
  const auto record = ReadFirstRecord(container, containerSize, moduleData, moduleDataLen,
                                      layoutSelector, lensCode);
  if (!record) return kMeasErrCalib;
  const CalibCamera512& main = record->camera2;
  const f64 scale = static_cast<f64>(W) / main.imageWidth;
  // The comparison is exact: for an image of 640 x 480, a map of 320 x 240 passes with 0.5 twice,
  // while 320 x 241 is refused.
  if (scale != static_cast<f64>(H) / main.imageHeight) return kMeasErrRatio;

  const Mat34 projection = Widened(main.projection);
  f64 baseline;
  Geo_Baseline(&baseline, projection.data(), Widened(record->camera1.projection).data());
  Mat3 intrinsics = DecomposeOrZero(projection).k;
  // Disparities are in map pixels, so the focal length that they divide must be too.
  Geo_ScaleMatrix3(intrinsics.data(), scale, scale);
  // `isnormal` turns down a zero, infinite or NaN baseline, none of which gives a usable depth.
  if (!std::isnormal(baseline) || !FiniteInverse(intrinsics)) return kMeasErrCalib;

  for (f64* point : {points, points + 3}) {
    // Input and output may be the same point, because the coordinates are passed by value.
    Meas_TurnPoint(&point[0], &point[1], record->mainOrientation, W, H, point[0], point[1]);
  }
  Meas_BackProjectDistance(distance, intrinsics.data(), baseline, points[0], points[1], points[2],
                           points[3], points[4], points[5]);
  return 0;
}

void Meas_BackProjectDistance(f64* distance, const f64 M[9], f64 b, f64 x1, f64 y1, f64 d1, f64 x2,
                              f64 y2, f64 d2) {
  f64 depth1, depth2;
  // A baseline of 10, a focal length of 1000 and a disparity of 50 give a depth of 200.
  Geo_DepthFromDisparity(&depth1, b, M[0], d1);
  Geo_DepthFromDisparity(&depth2, b, M[0], d2);
  const Mat3 toRay = InverseOrZero(Load<Mat3>(M));
  const Vec3 ray1 = Product(toRay, {x1, y1, 1});
  const Vec3 ray2 = Product(toRay, {x2, y2, 1});
  // Dividing by the third component brings each ray to unit depth, so that the depth can scale it
  // directly.
  const f64 perDepth1 = 1 / ray1[2], perDepth2 = 1 / ray2[2];
  const f64 dx = perDepth1 * depth1 * ray1[0] - perDepth2 * depth2 * ray2[0];
  const f64 dy = perDepth1 * depth1 * ray1[1] - perDepth2 * depth2 * ray2[1];
  const f64 dz = std::fma(-(depth2 * ray2[2]), perDepth2, depth1 * ray1[2] * perDepth1);
  *distance = std::sqrt(std::fma(dz, dz, dx * dx + dy * dy));
}

void Meas_TurnPoint(f64* outX, f64* outY, i32 code, u32 W, u32 H, f64 x, f64 y) {
  const f64 right = W - 1.0, bottom = H - 1.0;
  const auto write = [&](f64 turnedX, f64 turnedY) {
    *outX = turnedX;
    *outY = turnedY;
  };
  if (code == 0 || code == kOrientationUpright) write(x, y);
  if (code == kOrientationHalfTurn) write(right - x, bottom - y);
  // The turned image is H wide and W high. For 4 x 3, the top left (0, 0) goes to (2, 0), the new
  // top right; counter-clockwise it goes to (0, 3), the new bottom left.
  if (code == kOrientationClockwise) write(bottom - y, x);
  if (code == kOrientationCounterClockwise) write(y, right - x);
}

}  // namespace rq
