/*
 * Fits a homography by linear least squares: each pair of points adds two rows to a system in the
 * first eight entries of h, whose normal equations are solved through an SVD inverse.
 */
#include "geometry/homography.h"

#include <algorithm>

#include "geometry/matrix_view.h"
#include "geometry/svd.h"
#include "geometry/vector.h"

namespace rq {

// Two rows of q x (H p) = 0; the third depends on them when q[2] is not 0.
std::array<Mat3, 2> HomographyEquations(const f64* p, const f64* q) {
  std::array<Mat3, 2> equations{};
  for (int i = 0; i < 3; ++i) {
    equations[0][3 + i] = -q[2] * p[i];
    equations[0][6 + i] = q[1] * p[i];
    equations[1][i] = q[2] * p[i];
    equations[1][6 + i] = -q[0] * p[i];
  }
  return equations;
}

bool Geo_HomographyLsqCore(f64* h, const f64* p, const f64* q, int n) {
  constexpr int kUnknowns = 8;
  const int rows = 2 * n;
  ScratchMatrix a(rows, kUnknowns), b(rows);
  for (int i = 0, row = 0; i < n; ++i) {
    for (const Mat3& equation : HomographyEquations(p + 3 * i, q + 3 * i)) {
      std::copy_n(equation.data(), kUnknowns, a.Row(row));
      // The ninth entry is fixed to 1, so its coefficient moves to the right-hand side with its
      // sign changed.
      b[row++] = -equation[kUnknowns];
    }
  }

  ScratchMatrix at(kUnknowns, rows), normal(kUnknowns, kUnknowns), atb(kUnknowns);
  Mat_Transpose(at.data(), a.data(), kUnknowns, rows);
  Mat_Mul(normal.data(), at.data(), a.data(), kUnknowns, rows, rows, kUnknowns);
  if (!Mat_InverseSvd(normal.data(), normal.data(), kUnknowns)) return false;
  Mat_Mul(atb.data(), at.data(), b.data(), kUnknowns, rows, rows, 1);
  Mat_Mul(h, normal.data(), atb.data(), kUnknowns, kUnknowns, kUnknowns, 1);
  h[kUnknowns] = 1;
  Mat_Normalize(h, kUnknowns + 1);
  return true;
}

// Four pairs give the eight equations that eight unknowns need.
bool Geo_HomographyLsq(f64* h, const f64* p, const f64* q, int n) {
  return n >= kMinHomographyPairs && Geo_HomographyLsqCore(h, p, q, n);
}

}  // namespace rq
