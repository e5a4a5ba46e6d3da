/*
 * Checks estimators of homographies, projections and fundamental matrices, with the normalisation
 * and triangulation beside them, against answers known in advance. `Scene` projects random points
 * through two cameras and a homography, and its arrays, one homogeneous point per row, serve as
 * exact correspondences. Estimates are fixed only up to scale, so `Canonical` brings both sides to
 * one scale and sign before they are compared. The distance and box tests use numbers small enough
 * to follow by hand.
 */
#include "geometry/variants/estimators.h"

#include <algorithm>
#include <cmath>

#include "geometry/homography.h"
#include "geometry/variants/camera_pair.h"
#include "geometry/variants/epipolar.h"
#include "geometry/variants/normalisation.h"
#include "geometry/vector.h"
#include "tests/geometry/matrix_checks.h"

namespace rq::test {
namespace {

// More than the largest `fewest` in the table below, so that each estimator there also runs on a
// surplus of pairs.
constexpr int kPairs = 12;
constexpr Mat3 kHomography = {1.1, -0.02, -5, -0.03, 0.9, -7, -1e-4, 2e-4, 1};
constexpr Mat3 kRowsAligned = {0, 0, 0, 0, 0, -1, 0, 2, 0};  // y2 = 2 y1

/// Points in space, their pixels in both cameras, and the first pixels under `kHomography`.
struct Scene {
  Scene() {
    Random random;
    for (int i = 0; i < kPairs; ++i) {
      const f64 point[] = {random.Real(-3, 3), random.Real(-2, 2), random.Real(-3, 3), 1};
      world.insert(world.end(), point, point + 4);
      const Vec3 pixel = Project(p1, point);
      Store(&first[3 * i], pixel);
      Store(&second[3 * i], Project(p2, point));
      Store(&warped[3 * i], Pixel(Product(kHomography, pixel)));
    }
  }

  // These are initialised in this order before the constructor's body runs: `second` and `warped`
  // take their size from `first`, which must come before them.
  Mat34 p1 = ProjectionOf(FirstCamera()), p2 = ProjectionOf(SecondCamera());
  Entries world, first = Entries(3 * kPairs), second = first, warped = first;
};

/// Scaled to unit norm with a positive last entry.
Entries Canonical(Entries m) {
  // The norm takes the sign of the last entry, so dividing by it makes that entry positive: {3,
  // -4} is divided by -5 and becomes {-0.6, 0.8}.
  const f64 norm = std::copysign(Mat_Norm(m.data(), static_cast<int>(m.size())), m.back());
  for (f64& entry : m) entry /= norm;
  return m;
}

// What the test demands of a result's sign: a positive last entry, no more than half of the
// entries negative, or nothing.
enum class Sign { kLastPositive, kMostlyPositive, kEither };

TEST(Estimators, RecoverTheTruthFromTheFewestPairsTheyAccept) {
  const Scene scene;
  const PinholeCamera a = FirstCamera(), b = SecondCamera();
  const Entries h(kHomography.begin(), kHomography.end()), p(scene.p1.begin(), scene.p1.end());
  Entries f(9);
  Geo_FundamentalFromPoses(f.data(), b.k.data(), a.k.data(), b.r.data(), a.r.data(), b.t.data(),
                           a.t.data());
  // Success is read from the first entry, which works because `out` starts as zeros and the true
  // homography's first entry isn't 0.
  const auto momentDlt = [](f64* out, const f64* from, const f64* to, int n) {
    Geo_HomographyMomentDlt(out, from, to, n);
    return out[0] != 0;
  };
  const struct {
    const char* name;
    bool (*estimate)(f64*, const f64*, const f64*, int);
    const Entries &partners, &truth;
    int fewest;
    Sign sign;
  } cases[] = {
      {"homography, least squares", Geo_HomographyLsq, scene.warped, h, 4, Sign::kLastPositive},
      {"homography", Geo_HomographyDlt, scene.warped, h, 5, Sign::kMostlyPositive},
      {"homography, moments", momentDlt, scene.warped, h, 5, Sign::kEither},
      {"homography, both", Geo_HomographyMomentLsq, scene.warped, h, 4, Sign::kEither},
      {"projection", Geo_ProjectionDlt, scene.world, p, 6, Sign::kMostlyPositive},
      {"projection, moments", Geo_ProjectionMomentDlt, scene.world, p, 6, Sign::kEither},
      {"fundamental", Geo_FundamentalLinear, scene.second, f, 9, Sign::kMostlyPositive},
      {"fundamental, moments", Geo_FundamentalMomentDlt, scene.second, f, 9, Sign::kEither},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int size = static_cast<int>(c.truth.size());
    Entries out(size);
    // One pair too few has to be refused with the output left as it was, here zeros.
    EXPECT_FALSE(c.estimate(out.data(), scene.first.data(), c.partners.data(), c.fewest - 1));
    EXPECT_EQ(out, Entries(size));
    for (const int n : {c.fewest, kPairs}) {
      ASSERT_TRUE(c.estimate(out.data(), scene.first.data(), c.partners.data(), n));
      // The normal equations square the condition of pixel coordinates.
      EXPECT_THAT(Canonical(out), Near(Canonical(c.truth), c.fewest == 4 ? 1e-3 : 1e-8));
      EXPECT_NEAR(Mat_Norm(out.data(), size), 1, 1e-12);
      const auto negatives = std::count_if(out.begin(), out.end(), [](f64 x) { return x < 0; });
      EXPECT_TRUE(c.sign != Sign::kMostlyPositive || negatives <= size / 2);
      EXPECT_TRUE(c.sign != Sign::kLastPositive || out.back() > 0);
    }
  }
}

// Too few pairs and coinciding points must both give zeros. `h` still holds the good estimate when
// the four-pair call starts, so that call has to write the zeros itself.
TEST(Estimators, BoxNormalisedHomographyIsZeroWhenThereIsNone) {
  const Scene scene;
  Entries h(9), pn(3 * kPairs), qn(3 * kPairs);
  const auto estimate = [&](const Entries& from, int n) {
    Geo_HomographyNormDlt(h.data(), from.data(), scene.warped.data(), n, pn.data(), qn.data());
    return h;
  };
  EXPECT_THAT(Canonical(estimate(scene.first, 8)),
              Near(Canonical({kHomography.begin(), kHomography.end()}), 1e-9));
  EXPECT_EQ(estimate(scene.first, 4), Entries(9));
  EXPECT_EQ(estimate(Entries(3 * kPairs, 1), 8), Entries(9));
}

TEST(Normalisation, BoxCentresOnTheMeanAndDividesByTheMeanExtent) {
  Entries t(9), m(9), out(9);
  // The third coordinate, 9, is ignored. The mean is (3, 3) and both extents are 3, so (1, 2)
  // becomes (-2/3, -1/3).
  Geo_NormalizeBox2D(t.data(), out.data(), Entries{1, 2, 9, 4, 2, 9, 4, 5, 9}.data(), 3);
  EXPECT_THAT(out, Near(Entries{-2. / 3, -1. / 3, 1, 1. / 3, -1. / 3, 1, 1. / 3, 2. / 3, 1}));
  // Here the points are first divided by their third coordinate, giving (0, 0) and (2, 4). The
  // extents 2 and 4 average 3 and the mean is (1, 2), so `m` is the map back from normalised
  // points.
  Geo_NormalizeBox2DHomog(t.data(), m.data(), out.data(), Entries{0, 0, 5, 4, 8, 2}.data(), 2);
  EXPECT_EQ(m, (Entries{3, 0, 1, 0, 3, 2, 0, 0, 1}));

  t.resize(16);
  m.resize(16);
  out.resize(8);
  Geo_NormalizeBox3D(t.data(), m.data(), out.data(), Entries{0, 0, 0, 1, 2, 4, 6, 2}.data(), 2);
  EXPECT_THAT(out, Near(Entries{-0.25, -0.5, -0.75, 1, 0.25, 0.5, 0.75, 1}));
  EXPECT_THAT(Times(t, m, 4), Near(Identity(4)));
}

TEST(Normalisation, MomentsBecomeTheIdentity) {
  const Scene scene;
  for (const int size : {3, 4}) {
    const auto normalise = size == 3 ? Geo_NormalizeMoment2D : Geo_NormalizeMoment3D;
    Entries t(Area(size, size)), u = t, out(Area(size, kPairs));
    normalise(t.data(), u.data(), out.data(), (size == 3 ? scene.first : scene.world).data(),
              kPairs);
    Entries moments = Times(Transpose(out, size), out, kPairs);
    for (f64& moment : moments) moment /= kPairs;
    EXPECT_THAT(moments, Near(Identity(size), 1e-9));
    EXPECT_THAT(Times(t, u, size), Near(Identity(size), 1e-9));
  }
}

TEST(Epipolar, DistancesOfAPairOffItsLines) {
  // As pixels these are (10, 3) and (7, 16). The residual is 2 * 3 - 16 = -10, and the line
  // coefficients 1 and 2 make the Sampson divisor sqrt(1 + 4).
  const Vec3 x1 = {20, 6, 2}, x2 = {-21, -48, -3};  // y1 is 5 off its line and y2 is 10 off
  f64 distance;
  Geo_SampsonDistances(&distance, kRowsAligned.data(), x1.data(), x2.data(), 1);
  EXPECT_DOUBLE_EQ(distance, 10 / std::sqrt(5));
  Geo_SymmetricEpipolarDistances(&distance, kRowsAligned.data(), x1.data(), x2.data(), 1);
  EXPECT_DOUBLE_EQ(distance, std::hypot(5, 10));
}

TEST(Epipolar, Rank2DropsTheSmallestSingularValue) {
  const auto turned = [](const Mat3& m) {
    return Product(Product(FirstCamera().r, m), SecondCamera().r);
  };
  // The value to drop, 0.5, sits in the middle, so clearing the last diagonal entry would fail.
  // The rotations on both sides leave the singular values as they are.
  Mat3 f = turned({3, 0, 0, 0, 0.5, 0, 0, 0, 2});
  Geo_EnforceRank2(f.data());
  EXPECT_THAT(f, Near(turned({3, 0, 0, 0, 0, 0, 0, 0, 2})));
}

TEST(Epipolar, TriangulationRecoversExactPoints) {
  const Scene scene;
  Entries world(4 * kPairs);
  Geo_TriangulateSampson(world.data(), scene.p1.data(), scene.p2.data(), scene.first.data(),
                         scene.second.data(), kPairs);
  EXPECT_THAT(world, Near(scene.world, 1e-9));
}

TEST(Epipolar, TriangulationSplitsARowErrorEvenlyWhateverTheProjectionsScales) {
  const Mat34 p1 = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
  const Mat34 p2 = Scaled(Mat34{1, 0, 0, -1, 0, 1, 0, 0, 0, 0, 1, 0}, 50);
  Entries world(4);
  // The rows 0.3 and 0.2 meet at 0.25. The shift 0.5 - 0.25 over a baseline of 1 gives depth 4,
  // hence the point (0.5 * 4, 0.25 * 4, 4). If the factor 50 gave the second camera more weight,
  // the row would leave the middle.
  Geo_TriangulateSampson(world.data(), p1.data(), p2.data(), Vec3{0.5, 0.3, 1}.data(),
                         Vec3{0.25, 0.2, 1}.data(), 1);
  EXPECT_THAT(world, Near(Entries{2, 1, 4, 1}, 1e-9));
}

}  // namespace
}  // namespace rq::test
