/*
 * Offers uniform-scale forms of the scaling functions and rescales sets of image points,
 * dehomogenising them on the way.
 */
#include "geometry/variants/scaling_forms.h"

#include <cmath>

#include "geometry/scaling.h"
#include "geometry/variants/points.h"

namespace rq {

void Geo_ScaleProjectionIso(f64* p, f64 s) { Geo_ScaleProjection(p, s, s); }

void Geo_ScaleMatrix3Iso(f64* m, f64 s) { Geo_ScaleMatrix3(m, s, s); }

void Geo_RescaleHomographyIso(f64* m, f64 s1, f64 s2) { Geo_RescaleHomography(m, s1, s1, s2, s2); }

void Geo_ScalePoints(f64* out, const f64* in, int n, f64 sx, f64 sy) {
  for (int i = 0; i < n; ++i) {
    const auto [x, y, w] = AffinePoint<3>(in, i);
    // Whole coordinates are pixel centres, so scaling acts about the corner at -0.5: with sx = 2,
    // x = 0 becomes 0.5 * 2 - 0.5 = 0.5. `w` is already 1 here.
    Store(out + 3 * i, Vec3{std::fma(x + 0.5, sx, -0.5), std::fma(y + 0.5, sy, -0.5), w});
  }
}

void Geo_ScalePointsIso(f64* out, const f64* in, int n, f64 s) {
  Geo_ScalePoints(out, in, n, s, s);
}

}  // namespace rq
