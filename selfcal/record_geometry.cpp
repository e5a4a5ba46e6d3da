/*
 * Decomposes the projections of a calibration record into cameras, and fits a straight line from
 * disparity to inverse depth for its rectified pair. Each rectification is folded into its
 * camera's projection before the decomposition, so the intrinsics and translations that come out
 * are those of the rectified views. The fit samples four depths and solves the least-squares sums
 * in closed form.
 */
#include "selfcal/record_geometry.h"

#include <array>
#include <cmath>

#include "base/arithmetic.h"
#include "geometry/rotation.h"
#include "geometry/svd.h"

namespace rq {
namespace {

constexpr std::array kFittedDepths = {20.0, 60.0, 130.0, 200.0};
constexpr f64 kInverseDepthScale = 1e6;

// R_reference x R_camera^-1, so a camera with an invertible rotation, measured against itself,
// gives zero angles.
Vec3 AnglesRelativeTo(const PinholeCamera& reference, const PinholeCamera& camera) {
  return EulerFromRotation(Product(reference.r, InverseOrZero(camera.r)));
}

PinholeCamera Rectified(const CalibCamera512& camera) {
  return DecomposeOrZero(
      Product(InverseOrZero(Widened(camera.rectHomography)), Widened(camera.projection)));
}

/// How far apart two rectified cameras see the point at `depth` on the first one's axis.
f64 DisparityAt(f64 depth, const PinholeCamera& first, const PinholeCamera& second) {
  const Vec3 p = Product(first.k, {0, 0, depth});
  // Adding the difference of the translations is enough to change cameras because a rectified pair
  // shares one rotation.
  const Vec3 q = Product(second.k, {second.t[0] - first.t[0], second.t[1] - first.t[1],
                                    second.t[2] - first.t[2] + depth});
  return std::sqrt(Square(p[0] / p[2] - q[0] / q[2]) + Square(p[1] / p[2] - q[1] / q[2]));
}

}  // namespace

StereoCameras::StereoCameras(const CalibRecord512& record)
    : h1(Widened(record.camera1.rectHomography)),
      h2(Widened(record.camera2.rectHomography)),
      camera1(DecomposeOrZero(Widened(record.camera1.projection))),
      camera2(DecomposeOrZero(Widened(record.camera2.projection))),
      angles1(AnglesRelativeTo(camera2, camera1)),
      angles2(AnglesRelativeTo(camera2, camera2)) {}

void Dw_Record_Geometry(const CalibRecord512* record, f64* slope, f64* intercept) {
  const PinholeCamera first = Rectified(record->camera1);
  const PinholeCamera second = Rectified(record->camera2);
  f64 sumD = 0;
  f64 sumDD = 0;
  f64 sumX = 0;
  f64 sumXD = 0;
  for (const f64 depth : kFittedDepths) {
    const f64 d = DisparityAt(depth, first, second);
    // Runs from 50000 at 20 cm down to 5000 at 200 cm.
    const f64 x = kInverseDepthScale / depth;
    sumD += d;
    sumDD += d * d;
    sumX += x;
    sumXD += x * d;
  }
  constexpr f64 kCount = kFittedDepths.size();
  *slope = (kCount * sumXD - sumX * sumD) / (kCount * sumDD - sumD * sumD);
  *intercept = (sumX - *slope * sumD) / kCount;
}

}  // namespace rq
