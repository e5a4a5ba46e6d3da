#include "geometry/variants/rotation_forms.h"

#include <algorithm>
#include <cmath>

#include "geometry/matrix_view.h"
#include "geometry/rotation.h"
#include "geometry/svd.h"
#include "geometry/variants/square_matrix.h"
#include "geometry/vector.h"

namespace rq {
namespace {

/// Directions count as coplanar below this ratio of the smallest singular value to the largest.
constexpr f64 kCoplanarRatio = 0.001;

bool IsIdentity(const f64* r) {
  return std::equal(kIdentity3.begin(), kIdentity3.end(), r,
                    [](f64 ideal, f64 entry) { return std::abs(entry - ideal) < kRotationNoise; });
}

/// The diagonal gives the sizes of the components, the symmetric part their signs relative to the
/// largest, and the skew part the sign of the whole.
Vec3 RotationAxis(const f64* r, f64 cosine) {
  const auto at = [&](int row, int col) { return r[3 * row + col]; };
  Vec3 axis;
  for (int i = 0; i < 3; ++i) axis[i] = std::sqrt(std::max(at(i, i) - cosine, 0.0));
  Mat_Normalize(axis.data(), 3);

  const int pivot = static_cast<int>(std::max_element(axis.begin(), axis.end()) - axis.begin());
  const int next = (pivot + 1) % 3, last = (pivot + 2) % 3;
  for (const int i : {next, last}) axis[i] = std::copysign(axis[i], at(pivot, i) + at(i, pivot));
  return Scaled(axis, at(last, next) - at(next, last) > 0 ? 1 : -1);
}

/// The sum of b_i a_i^T over the normalised directions.
Mat3 Correlation(const f64* a, const f64* b, int n) {
  ScratchMatrix unitA(n, 3), unitB(n, 3), unitBt(3, n);
  for (int i = 0; i < n; ++i) {
    Mat_NormalizeTo(unitA.Row(i), a + 3 * i, 3);
    Mat_NormalizeTo(unitB.Row(i), b + 3 * i, 3);
  }
  Mat_Transpose(unitBt.data(), unitB.data(), 3, n);
  Mat3 correlation;
  Mat_Mul(correlation.data(), unitBt.data(), unitA.data(), 3, n, n, 3);
  return correlation;
}

}  // namespace

f64 DegreesFromCosine(f64 cosine) {
  return std::acos(std::clamp(cosine, -1.0, 1.0)) * kDegreesPerRadian;
}

void Geo_AxisAngleToRotation(f64* r, const f64* axis, f64 angleDeg) {
  const f64 c = std::cos(angleDeg * kRadiansPerDegree);
  const f64 s = std::sin(angleDeg * kRadiansPerDegree);
  Mat3 rotation;
  Mat_CrossMatrix(rotation.data(), axis);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      f64& entry = rotation[3 * i + j];
      entry = axis[i] * axis[j] * (1 - c) + (i == j ? c : s * entry);
    }
  }
  Store(r, WithoutNoise(rotation));
}

void Geo_AxisAngleToRotationTwin(f64* r, const f64* axis, f64 angleDeg) {
  Geo_AxisAngleToRotation(r, axis, angleDeg);
}

void Geo_RotationToAxisAngle(f64* axis, f64* angleDeg, const f64* r) {
  if (IsIdentity(r)) {
    Store(axis, Vec3{1, 0, 0});
    *angleDeg = 0;
    return;
  }
  const f64 cosine = (r[0] - 1 + r[4] + r[8]) * 0.5;
  Store(axis, RotationAxis(r, cosine));
  *angleDeg = DegreesFromCosine(cosine);
}

bool Geo_RotationBetweenDirections(f64* r, const f64* a, const f64* b, int n) {
  Mat3 u = Correlation(a, b, n), v;
  Vec3 w;
  if (!Mat_Svd(u.data(), 3, 3, w.data(), v.data())) return false;

  Mat3 fit = Product(u, Transposed(v));
  if (Mat_DeterminantCofactor(fit.data(), 3) <= 0) {
    // A plane and its mirror image fit equally well, so there the reflection can be undone.
    const bool coplanar = w[2] / w[0] < kCoplanarRatio;
    if (!coplanar) {
      Store(r, kIdentity3);
      return false;
    }
    MatrixView{u.data(), 3, 3}.ScaleColumn(2, -1);
    fit = Product(u, Transposed(v));
  }
  Store(r, fit);
  return true;
}

void Geo_EulerToRotationCopy(f64* r, const f64* angles) { Geo_EulerToRotation(r, angles); }

void Geo_RotationToEulerTwin(f64* angles, const f64* r) { Geo_RotationToEuler(angles, r); }

}  // namespace rq
