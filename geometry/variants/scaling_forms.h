// Changes of image size with one factor for both axes, and for sets of points.
#pragma once

#include "base/types.h"

namespace rq {

/// `Geo_ScaleProjection` and `Geo_ScaleMatrix3` with the factor `s` on both axes.
void Geo_ScaleProjectionIso(f64* p, f64 s);
void Geo_ScaleMatrix3Iso(f64* m, f64 s);

/// `Geo_RescaleHomography` with the factor `s1` for the frame that `m` maps to and `s2` for the
/// frame that it maps from.
void Geo_RescaleHomographyIso(f64* m, f64 s1, f64 s2);

/// Takes n points (x, y, w) to their places (x', y', 1) in the resized image.
void Geo_ScalePoints(f64* out, const f64* in, int n, f64 sx, f64 sy);
void Geo_ScalePointsIso(f64* out, const f64* in, int n, f64 s);

}  // namespace rq
