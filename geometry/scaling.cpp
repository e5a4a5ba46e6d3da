/*
 * Multiplies projections and homographies in place by matrices that rescale pixel coordinates.
 */
#include "geometry/scaling.h"

namespace rq {

Mat3 PixelCentreScaling(f64 s, f64 t) {
  // With s = 0.5 the offset is -0.25, so x = 0.5, midway between pixels 0 and 1, goes to 0.
  return {s, 0, (s - 1) * 0.5, 0, t, (t - 1) * 0.5, 0, 0, 1};
}

void Geo_ScaleProjection(f64* p, f64 s, f64 t) {
  Store(p, Product(PixelCentreScaling(s, t), Load<Mat34>(p)));
}

void Geo_ScaleMatrix3(f64* m, f64 s, f64 t) {
  Store(m, Product(PixelCentreScaling(s, t), Load<Mat3>(m)));
}

void Geo_RescaleHomography(f64* m, f64 a, f64 b, f64 c, f64 d) {
  Store(m, Product(Load<Mat3>(m), PixelCentreScaling(1 / c, 1 / d)));
  Geo_ScaleMatrix3(m, a, b);
}

}  // namespace rq
