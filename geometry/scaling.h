// Projections and homographies under a change of image size. Factors are new size over old size.
#pragma once

#include "geometry/matrix.h"

namespace rq {

/// K(s, t), which takes x to s (x + 0.5) - 0.5 and y likewise with t: the image's edges stay its
/// edges, with whole coordinates at the centres of pixels. Its inverse is K(1/s, 1/t).
Mat3 PixelCentreScaling(f64 s, f64 t);

/// Replaces the projection `p` (3x4) by K(s, t) p.
void Geo_ScaleProjection(f64* p, f64 s, f64 t);

/// Replaces `m` (3x3) by K(s, t) m.
void Geo_ScaleMatrix3(f64* m, f64 s, f64 t);

/// Replaces the homography `m` by K(a, b) m K(c, d)^-1: the frame that it maps from is scaled by
/// (c, d) and the frame that it maps to by (a, b).
void Geo_RescaleHomography(f64* m, f64 a, f64 b, f64 c, f64 d);

}  // namespace rq
