/*
 * Tests the conversions between rotation matrices, Euler angles in degrees and an axis with its
 * angle, and the fit of a rotation to paired directions. Conversions are checked by going there
 * and back, or against products of `About`, which builds a turn about one axis. Directions for the
 * fit come from `Mapped`, so the rotation to be found is known.
 */
#include "geometry/rotation.h"

#include <cmath>

#include "geometry/variants/rotation_forms.h"
#include "geometry/vector.h"
#include "tests/geometry/matrix_checks.h"

namespace rq::test {
namespace {

Mat3 About(const Vec3& axis, f64 degrees) {
  Mat3 rotation;
  Geo_AxisAngleToRotationTwin(rotation.data(), axis.data(), degrees);
  return rotation;
}

TEST(Rotation, QuarterTurnsAreExactAndRightHanded) {
  const Mat3 quarter = {0, -1, 0, 1, 0, 0, 0, 0, 1};
  EXPECT_EQ(RotationFromEuler({0, 0, 90}), quarter);
  EXPECT_THAT(About({0, 0, 1}, 90), Near(quarter));
  // The cosine of 90 degrees has to be exactly 0, not the 6e-17 that a rounded pi / 2 gives.
  EXPECT_EQ(About({0, 0, 1}, 90)[0], 0);
}

TEST(Rotation, EulerAnglesTurnAboutXThenYThenZAndComeBack) {
  for (const Vec3& angles : {Vec3{0.01, -0.2, 0.003}, Vec3{170, 80, -120}, Vec3{-95, -45, 179}}) {
    Mat3 rotation;
    Geo_EulerToRotationCopy(rotation.data(), angles.data());
    // The rightmost factor acts first.
    const Mat3 xThenY = Product(About({0, 1, 0}, angles[1]), About({1, 0, 0}, angles[0]));
    EXPECT_THAT(rotation, Near(Product(About({0, 0, 1}, angles[2]), xThenY)));

    Vec3 recovered;
    Geo_RotationToEulerTwin(recovered.data(), rotation.data());
    EXPECT_THAT(recovered, Near(angles, 1e-10));
    EXPECT_EQ(EulerFromRotation(rotation), recovered);
  }
}

TEST(Rotation, AxisAndAngleComeBack) {
  Random random;
  for (int i = 0; i < 50; ++i) {
    Vec3 axis = {random.Real(-1, 1), random.Real(-1, 1), random.Real(-1, 1)}, recovered;
    Mat_Normalize(axis.data(), 3);
    // No turn has no definite axis and a half turn fits two opposite ones, so both ends are kept
    // out here.
    const f64 angle = random.Real(1, 179);
    f64 recoveredAngle;
    Geo_RotationToAxisAngle(recovered.data(), &recoveredAngle, About(axis, angle).data());
    EXPECT_THAT(recovered, Near(axis, 1e-9));
    EXPECT_NEAR(recoveredAngle, angle, 1e-9);
  }
}

TEST(Rotation, AxisOfNoTurnAndOfHalfTurns) {
  // In the last case the trace gives a cosine just below -1, which has to count as 180 degrees
  // rather than end as a NaN from acos.
  const f64 pastMinusOne = -1 - 1e-15, half = std::sqrt(0.5);
  const struct {
    Mat3 rotation;
    Vec3 axis;
    f64 angle;
  } cases[] = {
      {kIdentity3, {1, 0, 0}, 0},
      {{-1, 0, 0, 0, 1, 0, 0, 0, -1}, {0, -1, 0}, 180},
      {{0, -1, 0, -1, 0, 0, 0, 0, -1}, {-half, half, 0}, 180},
      {{pastMinusOne, 0, 0, 0, pastMinusOne, 0, 0, 0, 1}, {0, 0, -1}, 180},
  };
  for (const auto& c : cases) {
    Vec3 axis;
    f64 angle;
    Geo_RotationToAxisAngle(axis.data(), &angle, c.rotation.data());
    EXPECT_THAT(axis, Near(c.axis));
    EXPECT_DOUBLE_EQ(angle, c.angle);
  }
}

/// The rows of `directions` mapped by `m`.
Entries Mapped(const Entries& directions, const Mat3& m) {
  // A row times the transpose of m is m applied to that row as a column.
  return Times(directions, Transpose({m.begin(), m.end()}, 3), 3);
}

TEST(Rotation, IsRecoveredFromSpreadOrCoplanarDirections) {
  for (u32 seed = 1; seed <= 8; ++seed) {
    const Mat3 truth = RotationFromEuler(Scaled(Load<Vec3>(RandomEntries(3, seed).data()), 80));
    // Two directions span no more than a plane, so the rest must follow from the rotation being
    // right-handed. The factor 3 shows that lengths don't matter.
    for (const int n : {2, 5}) {
      const Entries from = RandomEntries(3 * n, seed), to = Mapped(from, Scaled(truth, 3));
      Mat3 fit;
      ASSERT_TRUE(Geo_RotationBetweenDirections(fit.data(), from.data(), to.data(), n));
      EXPECT_THAT(fit, Near(truth, 1e-9));
    }
  }
}

// The mirror has determinant -1, so no rotation fits. `fit` starts as zeros, which means the call
// has to write the identity even though it fails.
TEST(Rotation, MirroredDirectionsGiveTheIdentityAndFail) {
  const Entries from = RandomEntries(15), to = Mapped(from, {1, 0, 0, 0, -1, 0, 0, 0, 1});
  Mat3 fit{};
  EXPECT_FALSE(Geo_RotationBetweenDirections(fit.data(), from.data(), to.data(), 5));
  EXPECT_EQ(fit, kIdentity3);
}

}  // namespace
}  // namespace rq::test
