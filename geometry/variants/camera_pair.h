// Two calibrated cameras: their relative pose, rectification and fundamental matrix. Camera i sees
// the world point X at ki (ri X + ti). A matrix without an inverse is inverted as zero.
#pragma once

#include "base/types.h"

namespace rq {

/// `out` (3) = a - `r` b.
void Geo_SubtractRotated(f64* out, const f64* r, const f64* a, const f64* b);

/// `out` = `a` times the inverse of `b`, all 3x3.
void Geo_MulInverse3(f64* out, const f64* a, const f64* b);

/// The pose that takes camera 2's coordinates Y to camera 1's, `rRel` Y + `tRel`, and the `length`
/// of `tRel`. Camera 2 comes first among the arguments.
void Geo_RelativePose(f64* rRel, f64* tRel, f64* length, const f64* r2, const f64* r1,
                      const f64* t2, const f64* t1);

/// Both projections (3x4) with camera 2's coordinates as the world's.
void Geo_RelativeProjections(f64* p1Out, f64* p2Out, const f64* p1, const f64* p2);

/// The homography `h1` that gives camera a the intrinsics and orientation of camera b; `h2` is the
/// identity.
void Geo_RectifyOntoReference(f64* h1, f64* h2, const f64* ka, const f64* kb, const f64* ra,
                              const f64* rb);

/// The homographies that give both cameras camera 2's intrinsics and one orientation, in which
/// camera 1 lies in the `direction` (3) from camera 2. (`r`, `t`) is their relative pose.
void Geo_RectifyByBaseline(f64* h1, f64* h2, const f64* k1, const f64* k2, const f64* r,
                           const f64* t, const f64* direction);

/// The same from the cameras' own poses.
void Geo_RectifyPair(f64* h1, f64* h2, const f64* k1, const f64* k2, const f64* r1, const f64* r2,
                     const f64* t1, const f64* t2, const f64* direction);

/// `f` (3x3) with x1^T f x2 = 0 for the two pixels of any point.
void Geo_FundamentalFromPoses(f64* f, const f64* k1, const f64* k2, const f64* r1, const f64* r2,
                              const f64* t1, const f64* t2);

/// `Geo_DepthFromDisparity`, except that a disparity of exactly DBL_EPSILON gives DBL_MAX too.
void Geo_DepthFromDisparityTwin(f64* out, f64 baseline, f64 focalLength, f64 disparity);

}  // namespace rq
