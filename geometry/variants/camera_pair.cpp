/*
 * Derives rectifying homographies, projections and the fundamental matrix from the way two cameras
 * lie to each other. Where both poses are given in full, they are first reduced to one transform
 * from camera 2's coordinates to camera 1's, and the rest builds on that. No function here reports
 * failure: a matrix without an inverse carries zeros into the result.
 */
#include "geometry/variants/camera_pair.h"

#include <cmath>
#include <limits>

#include "geometry/camera.h"
#include "geometry/svd.h"
#include "geometry/variants/rotation_forms.h"
#include "geometry/vector.h"

namespace rq {
namespace {

struct Pose {
  Mat3 r;
  Vec3 t;
};

// From X1 = r1 X + t1 and X2 = r2 X + t2 follows X1 = R X2 + (t1 - R t2) with R = r1 r2^-1, so R
// has to be ready before the translation.
Pose RelativePose(const f64* r1, const f64* r2, const f64* t1, const f64* t2) {
  Pose pose;
  Geo_MulInverse3(pose.r.data(), r1, r2);
  Geo_SubtractRotated(pose.t.data(), pose.r.data(), t1, t2);
  return pose;
}

Mat3 InverseOf(const f64* m) { return InverseOrZero(Load<Mat3>(m)); }

/// The smallest rotation that turns the direction `from` onto the direction `to`.
Mat3 RotationOnto(Vec3 from, Vec3 to) {
  Mat_Normalize(from.data(), 3);
  Mat_Normalize(to.data(), 3);
  Vec3 axis;
  Mat_Cross(axis.data(), from.data(), to.data());
  Mat_Normalize(axis.data(), 3);
  // The dot product is the cosine of the angle only because both directions were scaled to unit
  // length above.
  const f64 cosine = std::fma(to[2], from[2], std::fma(to[0], from[0], to[1] * from[1]));
  Mat3 rotation;
  Geo_AxisAngleToRotation(rotation.data(), axis.data(), DegreesFromCosine(cosine));
  return rotation;
}

}  // namespace

void Geo_SubtractRotated(f64* out, const f64* r, const f64* a, const f64* b) {
  // The product is finished before `out` is written, so `out` may be `a` or `b`.
  const Vec3 rotated = Product(Load<Mat3>(r), Load<Vec3>(b));
  for (int i = 0; i < 3; ++i) out[i] = a[i] - rotated[i];
}

void Geo_MulInverse3(f64* out, const f64* a, const f64* b) {
  Store(out, Product(Load<Mat3>(a), InverseOf(b)));
}

void Geo_RelativePose(f64* rRel, f64* tRel, f64* length, const f64* r2, const f64* r1,
                      const f64* t2, const f64* t1) {
  const Pose pose = RelativePose(r1, r2, t1, t2);
  Store(rRel, pose.r);
  Store(tRel, pose.t);
  *length = Mat_Norm(tRel, 3);
}

void Geo_RelativeProjections(f64* p1Out, f64* p2Out, const f64* p1, const f64* p2) {
  const PinholeCamera first = DecomposeOrZero(Load<Mat34>(p1));
  const PinholeCamera second = DecomposeOrZero(Load<Mat34>(p2));
  const Pose pose = RelativePose(first.r.data(), second.r.data(), first.t.data(), second.t.data());
  Store(p1Out, ProjectionOf({first.k, pose.r, pose.t}));
  Store(p2Out, ProjectionOf({second.k, kIdentity3, {}}));
}

void Geo_RectifyOntoReference(f64* h1, f64* h2, const f64* ka, const f64* kb, const f64* ra,
                              const f64* rb) {
  // Takes a pixel of camera a to a ray along the world's axes; no translation enters.
  const Mat3 toWorld = Product(InverseOf(ra), InverseOf(ka));
  Store(h1, Product(Load<Mat3>(kb), Product(Load<Mat3>(rb), toWorld)));
  Store(h2, kIdentity3);
}

void Geo_RectifyByBaseline(f64* h1, f64* h2, const f64* k1, const f64* k2, const f64* r,
                           const f64* t, const f64* direction) {
  const Mat3 toCamera2 = Transposed(Load<Mat3>(r));
  // Camera 1's centre in camera 2's coordinates solves r Y + t = 0; the transpose serves as the
  // inverse only while `r` is orthonormal. With `r` the identity and t = (-2, 0, 0) the centre is
  // (2, 0, 0).
  const Vec3 baseline = Scaled(Product(toCamera2, Load<Vec3>(t)), -1);
  const Mat3 turn = RotationOnto(baseline, Load<Vec3>(direction));
  const auto rectify = [&](const Mat3& rays) {
    return Product(Load<Mat3>(k2), Product(turn, rays));
  };
  Store(h1, rectify(Product(toCamera2, InverseOf(k1))));
  Store(h2, rectify(InverseOf(k2)));
}

void Geo_RectifyPair(f64* h1, f64* h2, const f64* k1, const f64* k2, const f64* r1, const f64* r2,
                     const f64* t1, const f64* t2, const f64* direction) {
  const Pose pose = RelativePose(r1, r2, t1, t2);
  Geo_RectifyByBaseline(h1, h2, k1, k2, pose.r.data(), pose.t.data(), direction);
}

void Geo_FundamentalFromPoses(f64* f, const f64* k1, const f64* k2, const f64* r1, const f64* r2,
                              const f64* t1, const f64* t2) {
  const Pose pose = RelativePose(r1, r2, t1, t2);
  Mat3 cross;
  Mat_CrossMatrix(cross.data(), pose.t.data());
  // A point has Y1 = R Y2 + t, so Y1 is perpendicular to t x (R Y2); the inverse intrinsics below
  // carry that from rays to pixels.
  const Mat3 essential = Product(cross, pose.r);
  Store(f, Product(Transposed(InverseOf(k1)), Product(essential, InverseOf(k2))));
}

void Geo_DepthFromDisparityTwin(f64* out, f64 baseline, f64 focalLength, f64 disparity) {
  // `Geo_DepthFromDisparity` tests for values below the limit, so passing 0 brings the limit
  // itself under the same rule.
  const bool atLimit = disparity == std::numeric_limits<f64>::epsilon();
  Geo_DepthFromDisparity(out, baseline, focalLength, atLimit ? 0 : disparity);
}

}  // namespace rq
