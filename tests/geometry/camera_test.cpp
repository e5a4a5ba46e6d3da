/*
 * Checks the camera routines by geometry: most tests follow a fixed point in space through a
 * camera before and after an operation and compare the pixels where it appears. Cameras start from
 * two given ones, which StandingAt moves to a chosen centre where the distance between them
 * matters. Sees then yields the pixel, and Resized tells where that pixel belongs once the frame
 * has been resized. The decompositions are checked by rebuilding their input or recovering a known
 * camera. Each test builds its own matrices, so the tests do not depend on their order.
 */
#include "geometry/camera.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>

#include "geometry/scaling.h"
#include "geometry/variants/camera_pair.h"
#include "geometry/variants/scaling_forms.h"
#include "geometry/variants/square_matrix.h"
#include "tests/geometry/matrix_checks.h"

namespace rq::test {
namespace {

constexpr Vec3 kPoint = {0.7, -1.1, 2};

/// A camera with the intrinsics and orientation of `like` whose centre is `centre`.
PinholeCamera StandingAt(PinholeCamera like, const Vec3& centre) {
  // The centre is the point that the camera maps to zero: r * centre + t = 0 gives t = -r *
  // centre.
  like.t = Scaled(Product(like.r, centre), -1);
  return like;
}

Vec3 Sees(const PinholeCamera& camera) { return Project(ProjectionOf(camera), kPoint.data()); }

// Integer coordinates are pixel centres, hence the half-pixel shifts. At half size, columns 0 and
// 1 go to -0.25 and 0.25, evenly around the new column 0. The input must already be divided by its
// third entry.
Vec3 Resized(const Vec3& pixel, f64 sx, f64 sy) {
  return {sx * (pixel[0] + 0.5) - 0.5, sy * (pixel[1] + 0.5) - 0.5, 1};
}

TEST(Scaling, ProjectionsAndPointsFollowPixelCentres) {
  PinholeCamera camera = FirstCamera();
  const Vec3 before = Sees(camera), after = Resized(before, 0.5, 3);
  Mat34 projection = ProjectionOf(camera);
  Geo_ScaleProjection(projection.data(), 0.5, 3);
  EXPECT_THAT(Project(projection, kPoint.data()), Near(after, 1e-9));
  Geo_ScaleMatrix3(camera.k.data(), 0.5, 3);
  EXPECT_THAT(Sees(camera), Near(after, 1e-9));
  Vec3 point;
  // The point is given as a multiple of -2, so the call passes only if it divides by the third
  // entry and not just scales the first two.
  Geo_ScalePoints(point.data(), Scaled(before, -2).data(), 1, 0.5, 3);
  EXPECT_THAT(point, Near(after, 1e-9));

  // These work on the results of the calls above, so the expected pixel is resized twice. The
  // points call reads and writes the same array.
  Geo_ScaleProjectionIso(projection.data(), 2);
  Geo_ScaleMatrix3Iso(camera.k.data(), 2);
  Geo_ScalePointsIso(point.data(), point.data(), 1, 2);
  EXPECT_THAT((std::array{Project(projection, kPoint.data()), Sees(camera), point}),
              testing::Each(Near(Resized(after, 2, 2), 1e-9)));
}

TEST(Scaling, HomographiesLinkTheSamePixelsInBothResizedFrames) {
  const Mat3 original = {1.1, 0.02, 5, -0.03, 0.9, -7, 1e-4, 2e-4, 1};
  const Vec3 from = {100, 50, 1}, to = Pixel(Product(original, from));
  Mat3 h = original;
  // The first two factors belong to the frame that h maps into, the last two to the one it maps
  // from; swapping them breaks the check.
  Geo_RescaleHomography(h.data(), 2, 3, 0.5, 0.25);
  EXPECT_THAT(Pixel(Product(h, Resized(from, 0.5, 0.25))), Near(Resized(to, 2, 3), 1e-9));
  // The rescaling changes h in place, so the second form needs a fresh copy.
  h = original;
  Geo_RescaleHomographyIso(h.data(), 2, 3);
  EXPECT_THAT(Pixel(Product(h, Resized(from, 3, 3))), Near(Resized(to, 2, 2), 1e-9));
}

TEST(Camera, DecompositionRemovesScaleAndSign) {
  const PinholeCamera truth = FirstCamera();
  // A projection matrix means the same camera under any nonzero factor. The negative one would
  // otherwise come back as a mirrored rotation, and the size of either would show in k and t.
  for (const f64 scale : {7.0, -0.01}) {
    const PinholeCamera camera = DecomposeOrZero(Scaled(ProjectionOf(truth), scale));
    EXPECT_THAT(camera.k, Near(truth.k, 1e-9));
    EXPECT_THAT(camera.r, Near(truth.r));
    EXPECT_THAT(camera.t, Near(truth.t, 1e-9));
  }
}

TEST(Camera, RqDecompositionReconstructsItsInputMirroredOrNot) {
  for (u32 seed = 1; seed <= 4; ++seed) {
    Mat3 m = Load<Mat3>(RandomEntries(9, seed).data());
    for (const bool mirrored : {false, true}) {
      // Negating one row flips the sign of the determinant, so each seed covers a proper rotation
      // and a mirrored one.
      if (mirrored) std::transform(m.begin(), m.begin() + 3, m.begin(), std::negate());
      Mat3 k, r;
      ASSERT_TRUE(Mat_RqDecompose3(k.data(), r.data(), m.data()));
      EXPECT_THAT(Product(k, r), Near(m));
      EXPECT_THAT(Product(r, Transposed(r)), Near(kIdentity3));
      EXPECT_THAT((std::array{k[3], k[6], k[7]}), testing::Each(0.0));
      EXPECT_THAT((std::array{k[0], k[4], k[8]}), testing::Each(testing::Gt(0.0)));
      // Since the diagonal of k is positive, its determinant is too, and r has to carry the sign
      // of m: it is a reflection when m is mirrored.
      EXPECT_NEAR(Mat_DeterminantCofactor(r.data(), 3),
                  std::copysign(1.0, Mat_DeterminantCofactor(m.data(), 3)), 1e-12);
    }
  }
}

TEST(Camera, DecompositionOfAZeroRowWritesNothing) {
  for (int row = 0; row < 3; ++row) {
    Mat34 p = ProjectionOf(FirstCamera());
    // Clears three of the row's four entries, which makes the left 3 x 3 part singular but leaves
    // the translation. The outputs start as another camera, so any partial write would show.
    std::fill_n(&p[4 * row], 3, 0.0);
    PinholeCamera out = SecondCamera();
    EXPECT_FALSE(Geo_DecomposeProjection(out.k.data(), out.r.data(), out.t.data(), p.data()));
    EXPECT_EQ(ProjectionOf(out), ProjectionOf(SecondCamera()));
  }
}

TEST(Camera, BaselineIsTheDistanceBetweenCentres) {
  const Mat34 p1 = ProjectionOf(StandingAt(FirstCamera(), {1, 2, -2}));
  const Mat34 p2 = ProjectionOf(StandingAt(SecondCamera(), {3, 5, 4}));
  f64 baseline;
  Geo_Baseline(&baseline, p1.data(), p2.data());
  // The centres differ by (2, 3, 6), and the root of 4 + 9 + 36 is 7.
  EXPECT_NEAR(baseline, 7, 1e-9);
  // An all-zero projection has no centre and counts as standing at the origin, so the result is
  // the length of (1, 2, -2), which is 3.
  Geo_Baseline(&baseline, p1.data(), Mat34{}.data());
  EXPECT_NEAR(baseline, 3, 1e-9);
}

TEST(Camera, DepthIsLargestWhereDisparityVanishes) {
  const struct {
    // Depth is baseline times focal length over disparity: 0.05 x 1000 / 4 = 12.5. The two
    // functions part at DBL_EPSILON, where the first still divides and the twin already returns
    // DBL_MAX. Both must treat NaN like a disparity that is not positive.
    f64 disparity, depth, twinDepth;
  } cases[] = {{4, 12.5, 12.5},
               {DBL_EPSILON, 50 / DBL_EPSILON, DBL_MAX},
               {0, DBL_MAX, DBL_MAX},
               {-1, DBL_MAX, DBL_MAX},
               {NAN, DBL_MAX, DBL_MAX}};
  for (const auto& c : cases) {
    f64 depth;
    Geo_DepthFromDisparity(&depth, 0.05, 1000, c.disparity);
    EXPECT_EQ(depth, c.depth);
    Geo_DepthFromDisparityTwin(&depth, 0.05, 1000, c.disparity);
    EXPECT_EQ(depth, c.twinDepth);
  }
}

TEST(CameraPair, RelativeFormsSeeTheSamePixelsFromCamera2sCoordinates) {
  const PinholeCamera a = StandingAt(FirstCamera(), {3, 0, -9});
  const PinholeCamera b = StandingAt(SecondCamera(), {0, 4, -9});
  // Moves the point into the coordinates of camera b, which the relative projections take as their
  // world.
  Vec3 inB = Product(b.r, kPoint);
  for (int i = 0; i < 3; ++i) inB[i] += b.t[i];

  Mat34 p1, p2;
  Geo_RelativeProjections(p1.data(), p2.data(), ProjectionOf(a).data(), ProjectionOf(b).data());
  EXPECT_THAT(Project(p1, inB.data()), Near(Sees(a), 1e-9));
  EXPECT_THAT(Project(p2, inB.data()), Near(Sees(b), 1e-9));

  PinholeCamera relative = a;
  f64 length;
  // The inputs are b's rotation and translation, each followed by a's, while the outputs replace
  // the pose of a. The centres are (3, 4, 0) apart, hence the length 5.
  Geo_RelativePose(relative.r.data(), relative.t.data(), &length, b.r.data(), a.r.data(),
                   b.t.data(), a.t.data());
  EXPECT_THAT(ProjectionOf(relative), Near(p1, 1e-8));
  EXPECT_NEAR(length, 5, 1e-12);
}

TEST(CameraPair, RectifyingOntoAReferenceShowsWhatItWouldSeeFromThere) {
  // Both cameras share a centre, so a homography can link their pixels whatever the depth of the
  // point.
  const Vec3 centre = {1, 2, -9};
  const PinholeCamera a = StandingAt(FirstCamera(), centre), b = StandingAt(SecondCamera(), centre);
  Mat3 h1, h2;
  Geo_RectifyOntoReference(h1.data(), h2.data(), a.k.data(), b.k.data(), a.r.data(), b.r.data());
  EXPECT_THAT(Pixel(Product(h1, Sees(a))), Near(Sees(b), 1e-9));
  EXPECT_EQ(h2, kIdentity3);
}

TEST(CameraPair, RectifyingByTheBaselineAlignsRows) {
  const PinholeCamera a = FirstCamera(), b = SecondCamera();
  Mat3 h1, h2;
  Geo_RectifyPair(h1.data(), h2.data(), a.k.data(), b.k.data(), a.r.data(), b.r.data(), a.t.data(),
                  b.t.data(), Vec3{-2, 0, 0}.data());
  const Vec3 first = Pixel(Product(h1, Sees(a))), second = Pixel(Product(h2, Sees(b)));
  EXPECT_NEAR(first[1], second[1], 1e-9);
  // Rows agree and the first camera sees the point further right, so the disparity, first minus
  // second, is positive.
  EXPECT_GT(first[0], second[0]);
}

TEST(CameraPair, ABaselineAlongTheDirectionNeedsNoTurn) {
  const Mat3 k = FirstCamera().k;
  for (u32 seed = 1; seed <= 20; ++seed) {  // some of the cosines round to more than 1
    // An arc cosine of more than 1 is NaN, which would spread through the whole matrix. Close to 1
    // it also magnifies rounding errors, hence the wider tolerance of 1e-4.
    const Vec3 t = Load<Vec3>(RandomEntries(3, seed).data());
    Mat3 h1, h2;
    Geo_RectifyByBaseline(h1.data(), h2.data(), k.data(), k.data(), kIdentity3.data(), t.data(),
                          Scaled(t, -1).data());
    EXPECT_THAT(h2, Near(kIdentity3, 1e-4));
  }
}

TEST(CameraPair, ABaselineAgainstTheDirectionTurnsHalfWay) {
  const Mat3 k = FirstCamera().k;
  const Vec3 t = {-2, 0, 0};
  Mat3 h1, h2;
  // The direction is t itself, where the test above passes its negative. As a homography, minus
  // identity still maps each pixel to itself, because the sign cancels in the division.
  Geo_RectifyByBaseline(h1.data(), h2.data(), k.data(), k.data(), kIdentity3.data(), t.data(),
                        t.data());
  EXPECT_THAT(h2, Near(Scaled(kIdentity3, -1)));
  EXPECT_THAT(h1, Near(Scaled(kIdentity3, -1)));
}

}  // namespace
}  // namespace rq::test
