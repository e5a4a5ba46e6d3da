// Transforms that bring a set of points to unit size around the origin, which conditions the linear
// estimators. `t` receives the transform (3x3 for points in an image, 4x4 in space) and `out` the n
// transformed points, dehomogenised. Points without spread give a zero `t` and points of NaN.
#pragma once

#include "base/types.h"

namespace rq {

/// Centres the points on their mean and divides by the mean extent of their bounding box.
/// Coordinates lie within +-100000. Takes x and y as they are stored and ignores w.
void Geo_NormalizeBox2D(f64* t, f64* out, const f64* in, int n);

/// The same for homogeneous points; `m` receives the inverse of `t`.
void Geo_NormalizeBox2DHomog(f64* t, f64* m, f64* out, const f64* in, int n);
void Geo_NormalizeBox3D(f64* t, f64* m, f64* out, const f64* in, int n);

/// Makes the second moments of the points, as they are stored, the identity. `u` receives the
/// inverse of `t`; both are upper triangular, so the transform is affine.
void Geo_NormalizeMoment2D(f64* t, f64* u, f64* out, const f64* in, int n);
void Geo_NormalizeMoment3D(f64* t, f64* u, f64* out, const f64* in, int n);

}  // namespace rq
