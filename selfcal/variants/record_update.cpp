/*
 * Runs the pair refinement and then rewrites the record behind a global pointer: first the
 * projections, then the object distances that the lens codes imply. While that pointer is null,
 * `rotIn`, `tIn` and `lensCodes` are not read.
 */
#include "selfcal/variants/record_update.h"

#include <cmath>
#include <limits>

#include "geometry/camera.h"
#include "geometry/svd.h"

namespace rq {

CalibRecord512* RefineRecordSink = nullptr;

namespace {

constexpr f32 kInfinityDistance = 999999;

void Refocus(CalibCamera512& camera, VcmCode code) {
  if (code == kVcmCodeNone) return;
  const f64 travel = code - f64{camera.vcmInfinity};
  const f64 focalLength = camera.focalLength;
  // Thin lens equation: a focal length of 4 and an image distance of 4.02 put the object at 4.02 x
  // 4 / 0.02 = 804. Without travel the image lies at the focal length and the divisor is zero,
  // hence the fixed distance.
  const f64 imageDistance = travel / camera.vcmSlope + focalLength;
  camera.objectDistance =
      std::abs(travel) < std::numeric_limits<f64>::epsilon()
          ? kInfinityDistance
          : static_cast<f32>(imageDistance * focalLength / (imageDistance - focalLength));
}

void UpdateProjections(CalibRecord512& record, const PairGeometry& geometry, const Mat3& rotation2,
                       const Vec3& centre1) {
  // `rot1` is R2 x R1^-1, so its inverse times R2 gives back R1.
  const Mat3 rotation1 = Product(InverseOrZero(geometry.rot1), rotation2);
  record.camera1.projection =
      Narrowed(ProjectionOf({geometry.k1, rotation1, Scaled(Product(rotation1, centre1), -1)}));

  PinholeCamera main;
  const Mat34 projection = Widened(record.camera2.projection);
  // A projection that cannot be decomposed stays as it was.
  if (Geo_DecomposeProjection(main.k.data(), main.r.data(), main.t.data(), projection.data())) {
    record.camera2.projection = Narrowed(ProjectionOf({geometry.k2, main.r, main.t}));
  }
}

}  // namespace

i32 Dw_Refine(u32 count, const PointMatch* pairs, PairGeometry* geometry, const f64* rotIn,
              const f64* tIn, const VcmCode* lensCodes) {
  const i32 iterations = Dw_Refine(count, pairs, geometry);
  if (RefineRecordSink != nullptr) {
    UpdateProjections(*RefineRecordSink, *geometry, Load<Mat3>(rotIn), Load<Vec3>(tIn));
    Refocus(RefineRecordSink->camera1, lensCodes[0]);
    Refocus(RefineRecordSink->camera2, lensCodes[1]);
  }
  return iterations;
}

}  // namespace rq
