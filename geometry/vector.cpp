/*
 * Length builds on the dot product, normalising on the length, and the cross product on a 3x3
 * matrix.
 */
#include "geometry/vector.h"

#include <cmath>

namespace rq {

f64 Mat_Dot(const f64* a, const f64* b, int n) {
  f64 sum = 0;
  for (int i = 0; i < n; ++i) sum += a[i] * b[i];
  return sum;
}

f64 Mat_Norm(const f64* v, int n) { return std::sqrt(Mat_Dot(v, v, n)); }

bool Mat_NormalizeTo(f64* out, const f64* in, int n) {
  const f64 norm = Mat_Norm(in, n);
  // Tested before the first write, so a failure leaves `out` as it was.
  if (norm == 0) return false;
  const f64 reciprocal = 1 / norm;
  for (int i = 0; i < n; ++i) out[i] = in[i] * reciprocal;
  return true;
}

bool Mat_Normalize(f64* v, int n) { return Mat_NormalizeTo(v, v, n); }

void Mat_CrossMatrix(f64* out, const f64* a) {
  // Its first row times b gives a[1] * b[2] - a[2] * b[1].
  Store(out, Mat3{0, -a[2], a[1], a[2], 0, -a[0], -a[1], a[0], 0});
}

void Mat_Cross(f64* out, const f64* a, const f64* b) {
  Mat3 cross;
  Mat_CrossMatrix(cross.data(), a);
  Store(out, Product(cross, Load<Vec3>(b)));
}

}  // namespace rq
