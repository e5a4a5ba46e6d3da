/*
 * Estimates projections, homographies and fundamental matrices by stacking linear equations in the
 * unknown entries and taking the singular vector that belongs to the smallest singular value. The
 * core functions build and solve the equations without checking the number of pairs; their
 * wrappers check it first. The normalising variants condition both point sets, run a core or a
 * wrapper on them, and then combine the estimate with the two transforms so that it applies to the
 * points as given.
 */
#include "geometry/variants/estimators.h"

#include <algorithm>

#include "geometry/homography.h"
#include "geometry/matrix_view.h"
#include "geometry/svd.h"
#include "geometry/variants/normalisation.h"
#include "geometry/vector.h"

namespace rq {
namespace {

constexpr int kMinProjectionPairs = 6;
// Each pair gives two equations for nine unknowns, so four pairs would give only 8 rows and five
// give 10.
constexpr int kMinHomographyDltPairs = 5;
constexpr int kMinFundamentalPairs = 9;

/// Solves the homogeneous `equations` with the sign that leaves at most half of `x` negative.
bool SolveHomogeneous(f64* x, const MatrixView& equations) {
  const int unknowns = equations.cols;
  if (!SmallestSingularVector(x, equations.data, equations.rows, unknowns)) return false;
  // A solution and its negative fit equally well, so this settles the sign. With 9 unknowns the
  // limit is 9 / 2 = 4: five negative entries are flipped to four or fewer, while four are left
  // alone.
  if (std::count_if(x, x + unknowns, [](f64 entry) { return entry < 0; }) > unknowns / 2) {
    MatrixView{x, unknowns, 1}.ScaleColumn(0, -1);
  }
  return true;
}

/// A set of points with N coordinates after moment normalisation.
template <size_t N>
struct Conditioned {
  // Allocates room for the n points, then lets the normaliser fill all three members. `inverse`
  // maps conditioned points back, so callers need not invert `transform` themselves.
  Conditioned(const f64* in, int n) : points(n, N) {
    const auto normalise = N == 3 ? Geo_NormalizeMoment2D : Geo_NormalizeMoment3D;
    normalise(transform.data(), inverse.data(), points.data(), in, n);
  }

  ScratchMatrix points;
  std::array<f64, N * N> transform;
  std::array<f64, N * N> inverse;
};

/// `out` (3 x N) = `left` (`estimate` `right`), scaled to unit norm.
template <size_t N>
void Denormalise(f64* out, const Mat3& left, const f64* estimate, const Conditioned<N>& right) {
  // The product goes through a local array, and unit norm is restored last because the two
  // transforms change the scale of the estimate.
  std::array<f64, 3 * N> product;
  Mat_Mul(product.data(), estimate, right.transform.data(), 3, N, N, N);
  Store(out, Product(left, product));
  Mat_Normalize(out, 3 * N);
}

// If p' = A p and q' = B q are the conditioned points and q' ~ E p', then q ~ B^-1 E A p. Hence
// the inverse of the second transform goes on the left and the first transform itself on the
// right. `h` is written only after the core has succeeded.
template <typename Core>
bool MomentHomography(f64* h, const f64* p, const f64* q, int n, const Core& core) {
  Conditioned<3> from(p, n), to(q, n);
  Mat3 estimate;
  if (!core(estimate.data(), from.points.data(), to.points.data(), n)) return false;
  Denormalise(h, to.inverse, estimate.data(), from);
  return true;
}

}  // namespace

bool SmallestSingularVector(f64* x, f64* a, int m, int n) {
  ScratchMatrix w(n), v(n, n);
  if (!Mat_Svd(a, m, n, w.data(), v.data())) return false;
  // The singular values are searched rather than assumed to be sorted; `min_element` returns the
  // first of equal ones.
  const int smallest = static_cast<int>(std::min_element(w.data(), w.data() + n) - w.data());
  for (int i = 0; i < n; ++i) x[i] = v(i, smallest);
  return true;
}

bool Geo_ProjectionDltCore(f64* p, const f64* image, const f64* world, int n) {
  ScratchMatrix equations(2 * n, Mat34().size());
  for (int i = 0; i < n; ++i) {
    const auto [u, v, w] = Load<Vec3>(image + 3 * i);
    for (int c = 0; c < 4; ++c) {
      const f64 coordinate = world[4 * i + c];
      // The two rows state w (p0 . X) = u (p2 . X) and w (p1 . X) = v (p2 . X), where p0 to p2 are
      // the rows of the projection. Multiplying by w instead of dividing by it keeps the equations
      // linear and defined for w = 0. Entries not set here have to be zero.
      equations(2 * i, c) = w * coordinate;
      equations(2 * i, 8 + c) = -u * coordinate;
      equations(2 * i + 1, 4 + c) = -w * coordinate;
      equations(2 * i + 1, 8 + c) = v * coordinate;
    }
  }
  return SolveHomogeneous(p, equations.View());
}

bool Geo_ProjectionDlt(f64* p, const f64* image, const f64* world, int n) {
  return n >= kMinProjectionPairs && Geo_ProjectionDltCore(p, image, world, n);
}

bool Geo_HomographyDltCore(f64* h, const f64* p, const f64* q, int n) {
  ScratchMatrix equations(2 * n, Mat3().size());
  // `row` runs on across the pairs, and the matrix has room for two equations from each.
  for (int i = 0, row = 0; i < n; ++i) {
    for (const Mat3& equation : HomographyEquations(p + 3 * i, q + 3 * i)) {
      Store(equations.Row(row++), equation);
    }
  }
  return SolveHomogeneous(h, equations.View());
}

bool Geo_HomographyDlt(f64* h, const f64* p, const f64* q, int n) {
  return n >= kMinHomographyDltPairs && Geo_HomographyDltCore(h, p, q, n);
}

bool Geo_FundamentalCore(f64* f, const f64* x1, const f64* x2, int n) {
  ScratchMatrix equations(n, Mat3().size());
  // The outer product of x2 and x1 puts x2[r] * x1[c] at 3 * r + c, which is the coefficient of
  // that entry of `f` in x2^T f x1.
  for (int i = 0; i < n; ++i) Mat_Mul(equations.Row(i), x2 + 3 * i, x1 + 3 * i, 3, 1, 1, 3);
  return SolveHomogeneous(f, equations.View());
}

bool Geo_FundamentalLinear(f64* f, const f64* x1, const f64* x2, int n) {
  return n >= kMinFundamentalPairs && Geo_FundamentalCore(f, x1, x2, n);
}

void Geo_HomographyNormDlt(f64* h, const f64* p, const f64* q, int n, f64* pn, f64* qn) {
  // `estimate` starts at zero because the estimator's result is not looked at below: on failure it
  // writes nothing, and the zeros carry through to `h`.
  Mat3 from, to, estimate{};
  Geo_NormalizeBox2D(from.data(), pn, p, n);
  Geo_NormalizeBox2D(to.data(), qn, q, n);
  Geo_HomographyDlt(estimate.data(), pn, qn, n);
  Store(h, Product(InverseOrZero(to), Product(estimate, from)));
}

// `h` keeps its old contents when there are too few pairs or the core fails, and the caller is not
// told.
void Geo_HomographyMomentDlt(f64* h, const f64* p, const f64* q, int n) {
  if (n >= kMinHomographyDltPairs) MomentHomography(h, p, q, n, Geo_HomographyDltCore);
}

bool Geo_HomographyMomentLsq(f64* h, const f64* p, const f64* q, int n) {
  return n >= kMinHomographyPairs && MomentHomography(h, p, q, n, Geo_HomographyLsqCore);
}

bool Geo_ProjectionMomentDlt(f64* p, const f64* image, const f64* world, int n) {
  // The count is checked before conditioning, so the core can be called directly afterwards.
  if (n < kMinProjectionPairs) return false;
  Conditioned<3> to(image, n);
  Conditioned<4> from(world, n);
  Mat34 estimate;
  if (!Geo_ProjectionDltCore(estimate.data(), to.points.data(), from.points.data(), n)) {
    return false;
  }
  Denormalise(p, to.inverse, estimate.data(), from);
  return true;
}

bool Geo_FundamentalMomentDlt(f64* f, const f64* x1, const f64* x2, int n) {
  if (n < kMinFundamentalPairs) return false;
  Conditioned<3> first(x1, n), second(x2, n);
  Mat3 estimate;
  if (!Geo_FundamentalCore(estimate.data(), first.points.data(), second.points.data(), n)) {
    return false;
  }
  // With x1' = A x1 and x2' = B x2, x2'^T E x1' equals x2^T (B^T E A) x1. The left factor is
  // therefore the transposed transform, not its inverse as for a homography.
  Denormalise(f, Transposed(second.transform), estimate.data(), first);
  return true;
}

}  // namespace rq
