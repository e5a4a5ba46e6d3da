/*
 * Builds transforms that centre and scale point sets, and applies them. Both methods first
 * construct the inverse transform, which maps normalised points back: one from the mean and
 * bounding box, the other as the upper Cholesky factor of the second moments. A shared step then
 * inverts that matrix and maps the dehomogenised points through the result.
 */
#include "geometry/variants/normalisation.h"

#include <algorithm>
#include <vector>

#include "geometry/matrix_view.h"
#include "geometry/svd.h"
#include "geometry/variants/cholesky.h"
#include "geometry/variants/points.h"

namespace rq {
namespace {

// The running minimum and maximum start from this value, so the box is right only for coordinates
// within it.
constexpr f64 kCoordinateLimit = 100000;

template <size_t N>
using PointSet = std::vector<HomogeneousPoint<N>>;

template <size_t N>
PointSet<N> AffinePoints(const f64* in, int n) {
  PointSet<N> points(std::max(n, 0));
  for (int i = 0; i < n; ++i) points[i] = AffinePoint<N>(in, i);
  return points;
}

/// `t` = the inverse of `inverse`, and `out` = the points mapped by it.
template <size_t N>
void MapByInverse(f64* t, f64* out, const f64* inverse, const PointSet<N>& points) {
  // A zero transform sends each point to the zero vector, and dehomogenising that divides 0 by 0,
  // which is where the NaN coordinates come from.
  if (!Mat_InverseSvd(t, inverse, N)) std::fill_n(t, N * N, 0.0);
  for (size_t i = 0; i < points.size(); ++i) {
    HomogeneousPoint<N> mapped;
    Mat_Mul(mapped.data(), t, points[i].data(), N, N, N, 1);
    Store(out + N * i, Dehomogenised(mapped));
  }
}

template <size_t N>
void NormaliseBox(f64* t, f64* m, f64* out, const PointSet<N>& points) {
  constexpr int kAxes = N - 1;
  const MatrixView inverse{m, N, N};
  inverse.SetIdentity();
  std::array<f64, kAxes> lows;
  f64 extents = 0;
  for (int axis = 0; axis < kAxes; ++axis) {
    f64 low = kCoordinateLimit, high = -kCoordinateLimit, sum = 0;
    for (const HomogeneousPoint<N>& point : points) {
      low = std::min(low, point[axis]);
      high = std::max(high, point[axis]);
      sum += point[axis];
    }
    lows[axis] = low;
    extents += high;
    // The mean in the last column and the extent on the diagonal make the inverse x = extent * x'
    // + mean, so `t` computes (x - mean) / extent.
    inverse(axis, kAxes) = points.empty() ? 0 : sum / static_cast<f64>(points.size());
  }
  for (const f64 low : lows) extents -= low;
  // One scale serves all axes, which keeps the shape of the set. Points spanning 4 in x and 2 in y
  // give extents = 6 and a scale of 3.
  for (int axis = 0; axis < kAxes; ++axis) inverse(axis, axis) = extents * (1.0 / kAxes);
  MapByInverse(t, out, m, points);
}

// With M = u u^T the mean of the outer products p p^T, t = u^-1 gives t M t^T = I. The moments use
// the points as stored, whereas the points mapped at the end are dehomogenised.
template <size_t N>
void NormaliseMoments(f64* t, f64* u, f64* out, const f64* in, int n) {
  ScratchMatrix transposed(N, n);
  Mat_Transpose(transposed.data(), in, N, n);
  std::array<f64, N * N> moments;
  Mat_Mul(moments.data(), transposed.data(), in, N, n, n, N);
  // Multiplying by 1 / n and dividing by n can differ in the last bit, so the two branches are not
  // interchangeable if results must match exactly.
  for (f64& sum : moments) sum = N == 3 ? sum * (1.0 / n) : sum / n;
  // A failed factorisation leaves a zero on the diagonal of the triangular `u`, so it has no
  // inverse.
  Mat_CholeskyUpper(u, moments.data(), N);
  MapByInverse(t, out, u, AffinePoints<N>(in, n));
}

}  // namespace

void Geo_NormalizeBox2D(f64* t, f64* out, const f64* in, int n) {
  PointSet<3> points(std::max(n, 0));
  for (int i = 0; i < n; ++i) points[i] = {in[3 * i], in[3 * i + 1], 1};
  Mat3 inverse;
  NormaliseBox(t, inverse.data(), out, points);
}

void Geo_NormalizeBox2DHomog(f64* t, f64* m, f64* out, const f64* in, int n) {
  NormaliseBox(t, m, out, AffinePoints<3>(in, n));
}

void Geo_NormalizeBox3D(f64* t, f64* m, f64* out, const f64* in, int n) {
  NormaliseBox(t, m, out, AffinePoints<4>(in, n));
}

void Geo_NormalizeMoment2D(f64* t, f64* u, f64* out, const f64* in, int n) {
  NormaliseMoments<3>(t, u, out, in, n);
}

void Geo_NormalizeMoment3D(f64* t, f64* u, f64* out, const f64* in, int n) {
  NormaliseMoments<4>(t, u, out, in, n);
}

}  // namespace rq
