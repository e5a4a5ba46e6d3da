/*
 * Carries points through a homography, a lens or both, in either direction. A stored
 * `rectHomography` leads from the rectified frame to the camera and is inverted for the way back.
 * `Rect_PointsTransfer` chains homography and lens through a temporary array, and the direction
 * decides which comes first. The region functions build on it: corners leave camera 2's raw image,
 * are shifted by the disparity in the rectified frame, and enter camera 1's raw image.
 */
#include "rectification/variants/point_transfer.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "base/parallel.h"
#include "geometry/svd.h"
#include "rectification/conversion.h"
#include "rectification/variants/lens_points.h"

namespace rq {
namespace {

constexpr int kQuadPoints = 4;
using Quad = std::array<f32, 2 * kQuadPoints>;

// Only the way back can fail, when the homography has no finite inverse; toward the camera the
// matrix is used as stored.
std::optional<Mat3> HomographyOf(const CalibRecord512& record, u32 camera, bool toCamera) {
  const Mat3 homography = Widened(CameraOf(record, camera).rectHomography);
  return toCamera ? homography : FiniteInverse(homography);
}

template <typename Real>
void MapPoint(Real* outX, Real* outY, const Mat3& m, f64 x, f64 y) {
  // The third component is the homogeneous divisor: (200, 100, 2) becomes the point (100, 50).
  const Vec3 mapped = Product(m, {x, y, 1});
  *outX = static_cast<Real>(mapped[0] / mapped[2]);
  *outY = static_cast<Real>(mapped[1] / mapped[2]);
}

void MapPointsInParallel(f32* out, const f32* in, int count, const Mat3& m) {
  ParallelChunks(0, count, kPointGrain, [&](ptrdiff_t first, ptrdiff_t last) {
    for (ptrdiff_t i = 2 * first; i < 2 * last; i += 2) {
      // Both inputs are read before either output is written, so a point may be mapped in place.
      const f64 x = in[i], y = in[i + 1];
      const auto row = [&](int start) {
        // The matrix is stored row by row, so 0, 3 and 6 are the starts of its rows.
        return std::fma(x, m[start], y * m[start + 1]) + m[start + 2];
      };
      out[i] = static_cast<f32>(row(0) / row(6));
      out[i + 1] = static_cast<f32>(row(3) / row(6));
    }
  });
}

void MapPointsInOrder(f32* out, const f32* in, int count, const Mat3& m) {
  for (size_t i = 0; i < Area(2, count); i += 2) {
    MapPoint(out + i, out + i + 1, m, in[i], in[i + 1]);
  }
}

template <typename MapPoints>
u32 ApplyHomography(MapPoints mapPoints, f32* out, const f32* in, i32 count,
                    const CalibRecord512* record, i32 camera, bool toCamera) {
  if (!record) return kRectErrNoRecord;
  // An empty batch succeeds before the inverse is tried, so it never reports `kRectErrHomography`.
  if (count <= 0) return 0;
  const auto m = HomographyOf(*record, camera, toCamera);
  if (!m) return kRectErrHomography;
  mapPoints(out, in, count, *m);
  return 0;
}

/// The start and the length of the whole sensor pixels that hold coordinate `axis` of a quad.
std::pair<f64, f64> SensorExtent(const Quad& quad, int axis, f64 sensorPerImage) {
  constexpr f64 kFarthestStart = 999999;
  f64 start = kFarthestStart, end = 0;
  for (int i = 0; i < kQuadPoints; ++i) {
    const f64 coordinate = RescaleCoordinate(quad[2 * i + axis], sensorPerImage);
    // Rounding outward keeps partly covered pixels: corners at 10.3 and 20.6 give a start of 10,
    // an end of 21 and a length of 11.
    start = std::min(start, std::floor(coordinate));
    end = std::max(end, std::ceil(coordinate));
  }
  return {start, end - start};
}

}  // namespace

u32 Rect_PointsHomography(f32* out, const f32* in, i32 count, const CalibRecord512* record,
                          i32 camera, i8 toCamera) {
  return ApplyHomography(MapPointsInOrder, out, in, count, record, camera, toCamera);
}

u32 Rect_PointsHomographyPar(f32* out, const f32* in, i32 count, const CalibRecord512* record,
                             i32 camera, i8 toCamera) {
  return ApplyHomography(MapPointsInParallel, out, in, count, record, camera, toCamera);
}

u32 Rect_PointMap464(f64* outX, f64* outY, const f64* inX, const f64* inY, u32 n,
                     const CalibRecord464* record, u32 camera, u8 toCamera) {
  // The reference size of the conversion has no bearing on the homographies.
  return WithWorkingForm(*record, [&](const CalibRecord512* working) -> u32 {
    const auto m = HomographyOf(*working, camera, toCamera);
    if (!m) return kRectErrHomography;
    for (i32 i = 0; i < static_cast<i32>(n); ++i) MapPoint(outX + i, outY + i, *m, inX[i], inY[i]);
    return 0;
  });
}

u32 Rect_PointsTransfer(f32* out, const f32* in, u32 count, const CalibRecord512* record, u16 W,
                        u16 H, i32 camera, u8 toRaw) {
  if (!record) return kRectErrNoRecord;
  // The homography-only forms accept any camera number; this one refuses an unknown one.
  if (!IsCamera(camera)) return kRectErrBadArgument;
  const auto m = HomographyOf(*record, camera, toRaw);
  if (!m) return kRectErrHomography;
  const CalibCamera512& block = CameraOf(*record, camera);
  const LensDistortionParams params = LensParamsOf(block, W, H);
  const auto table = CameraTable::Of<f64>(block, params.tableCount);
  const auto throughLens = [&](f32* to, const f32* from) {
    // `Lens_PointsTransfer` goes toward the raw frame only for exactly 1, so the flag is reduced
    // to 0 or 1 here. A caller's 2 would otherwise turn the lens stage round while the homography
    // stage kept its direction.
    const u32 code = Lens_PointsTransfer(to, from, count, &params, table.heights.data(),
                                         table.percents.data(), table.count, toRaw != 0, true);
    return code == kLensOk ? 0 : code;
  };

  std::vector<f32> undistorted(Area(2, count));
  if (toRaw) {
    MapPointsInParallel(undistorted.data(), in, SaturateCast<int>(count), *m);
    return throughLens(out, undistorted.data());
  }
  // Any lens code ends the call here with `out` untouched, `kLensErrPointPass` included. Toward
  // the raw image the lens is the last stage, so there the same code comes with a full output.
  if (const u32 code = throughLens(undistorted.data(), in)) return code;
  MapPointsInParallel(out, undistorted.data(), SaturateCast<int>(count), *m);
  return 0;
}

u32 Rect_QuadRectToRaw1(f32 out[8], const f32 in[8], const CalibRecord512* record, u16 W, u16 H) {
  return Rect_PointsTransfer(out, in, kQuadPoints, record, W, H, kCamera1, true);
}

u32 Rect_QuadRawToRect2(f32 out[8], const f32 in[8], const CalibRecord512* record, u16 W, u16 H) {
  return Rect_PointsTransfer(out, in, kQuadPoints, record, W, H, kCamera2, false);
}

u32 Rect_RoiMainToSecond(f64 out[4], const f64 in[4], const CalibRecord512* record) {
  return Rect_RoiMainToSecondAt(out, in, record, 0);
}

u32 Rect_RoiMainToSecondAt(f64 out[4], const f64 in[4], const CalibRecord512* record,
                           f64 disparity) {
  if (!record) return kRectErrNoRecord;
  const CalibCamera512& second = record->camera1;
  const CalibCamera512& main = record->camera2;
  // One ratio, taken from camera 2's widths, serves both axes and, inverted, the way back. An
  // image 2000 wide on a sensor of 4000 gives 0.5.
  const f64 scale = static_cast<f64>(main.imageWidth) / main.sensorWidth;
  const auto inImage = [&](f64 x) { return static_cast<f32>(RescaleCoordinate(x, scale)); };
  const f32 x0 = inImage(in[0]), x1 = inImage(in[0] + in[2]);
  const f32 y0 = inImage(in[1]), y1 = inImage(in[1] + in[3]);

  // Corners as packed pairs, row by row. Their order does not matter later, as only the smallest
  // and largest coordinates are used.
  Quad quad = {x0, y0, x1, y0, x0, y1, x1, y1};
  u32 code =
      Rect_QuadRawToRect2(quad.data(), quad.data(), record, main.imageWidth, main.imageHeight);
  if (code != 0) return code;
  // Disparity acts on x alone, and only between the two transfers, while the corners are in the
  // rectified frame: with 12, a corner at x = 300 moves to 312.
  for (int i = 0; i < kQuadPoints; ++i) quad[2 * i] = static_cast<f32>(quad[2 * i] + disparity);
  code =
      Rect_QuadRectToRaw1(quad.data(), quad.data(), record, second.imageWidth, second.imageHeight);
  // Corners beyond camera 1's table are tolerated because they are still written, without
  // distortion. The first transfer has no such exception, since it writes nothing when it reports
  // them.
  if (code != 0 && code != kLensErrPointPass) return code;

  const auto [left, width] = SensorExtent(quad, 0, 1 / scale);
  const auto [top, height] = SensorExtent(quad, 1, 1 / scale);
  const f64 aspect = in[2] / in[3];
  // The box only grows, and its top left corner stays. For a region of 400 x 200 (aspect 2), a box
  // of 300 x 200 is too narrow and becomes 400 x 200, while one of 500 x 200 becomes 500 x 250.
  const bool tooNarrow = aspect > width / height;
  out[0] = left;
  out[1] = top;
  out[2] = std::ceil(tooNarrow ? height * aspect : width);
  out[3] = std::ceil(tooNarrow ? height : width / aspect);
  return 0;
}

}  // namespace rq
