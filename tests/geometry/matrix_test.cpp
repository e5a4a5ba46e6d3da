/*
 * Tests matrix products, LU and Cholesky factorisations and the diagnostic calls, often on
 * matrices small enough to work out by hand. Random matrices are checked through identities
 * instead: a solution is multiplied back, and LU factors are multiplied and compared with the
 * input after its row exchanges. Several refusal tests fill the output beforehand to see what a
 * failing call leaves behind.
 */
#include "geometry/matrix.h"

#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <string>
#include <utility>

#include "geometry/variants/cholesky.h"
#include "geometry/variants/diagnostics.h"
#include "geometry/variants/lu.h"
#include "geometry/variants/square_matrix.h"
#include "geometry/vector.h"
#include "tests/geometry/matrix_checks.h"

namespace rq::test {
namespace {

TEST(Matrix, MultipliesAndTransposesRowMajor) {
  // `a` is stored three wide but only two columns take part, so the 99s would spoil the result if
  // the stride were taken for the inner size.
  const Entries a = {1, 2, 99, 3, 4, 99}, b = {5, 6, 7, 8, 9, 10};
  Entries c(6);
  Mat_Mul(c.data(), a.data(), b.data(), 2, 3, 2, 3);
  EXPECT_EQ(c, (Entries{21, 24, 27, 47, 54, 61}));
  EXPECT_EQ(Transpose(b, 3), (Entries{5, 8, 6, 9, 7, 10}));
  // An empty inner dimension has to overwrite the previous product with zeros.
  Mat_Mul(c.data(), a.data(), b.data(), 2, 0, 0, 3);
  EXPECT_EQ(c, Entries(6));
}

TEST(Matrix, ProductIsFusedInAscendingOrder) {
  constexpr f64 kStep = 0x1p-30;
  // (1 + k)(1 - k) is 1 - k^2, which rounds to 1 on its own since k^2 = 2^-60. Added to -1 in a
  // single rounding it leaves -k^2. With the terms swapped, the rounded 1 comes first and the sum
  // is 0.
  EXPECT_EQ(Times({-1, 1 + kStep}, {1, 1 - kStep}, 2)[0], -kStep * kStep);
  EXPECT_EQ(Times({1 + kStep, -1}, {1 - kStep, 1}, 2)[0], 0);
}

TEST(Vector, CrossProductAndNormalisation) {
  Vec3 v;
  Mat_Cross(v.data(), Vec3{1, 2, 3}.data(), Vec3{-4, 5, 7}.data());
  EXPECT_EQ(v, (Vec3{-1, -19, 13}));

  EXPECT_TRUE(Mat_NormalizeTo(v.data(), Vec3{3, 0, -4}.data(), 3));
  // This refusal and the next leave `v` as the unit vector of the call before.
  EXPECT_FALSE(Mat_NormalizeTo(v.data(), Vec3{}.data(), 3));
  EXPECT_FALSE(Mat_Normalize(v.data(), 0));
  EXPECT_THAT(v, Near(Vec3{0.6, 0, -0.8}));
}

TEST(Lu, SolvesInvertsAndAgreesWithTheCofactorDeterminant) {
  for (const int n : {1, 2, 6}) {
    const Entries a = RandomEntries(n * n), b = RandomEntries(n, 2);
    Entries x(n), inverse(a.size()), lu = a;
    ASSERT_TRUE(Mat_LuSolve(x.data(), a.data(), b.data(), n));
    EXPECT_THAT(Times(a, x, n), Near(b));
    ASSERT_TRUE(Mat_InverseLu(inverse.data(), a.data(), n));
    EXPECT_THAT(Times(a, inverse, n), Near(Identity(n)));

    std::vector<u32> indx(n);
    i32 parity;
    ASSERT_TRUE(Mat_LuDecompose(lu.data(), indx.data(), &parity, lu.data(), n));
    f64 determinant = parity;
    for (int i = 0; i < n; ++i) determinant *= lu[i * n + i];
    EXPECT_NEAR(determinant, Mat_DeterminantCofactor(a.data(), n), 1e-12);
  }
}

TEST(Lu, FactorsReconstructTheRowsInTheOrderOfTheirExchanges) {
  for (const int n : {1, 3, 7}) {
    Entries rows = RandomEntries(n * n, 3), lu(n * n), lower(n * n), upper(n * n);
    std::vector<u32> indx(n);
    i32 parity;
    ASSERT_TRUE(Mat_LuDecompose(lu.data(), indx.data(), &parity, rows.data(), n));
    for (int i = 0; i < n; ++i) {
      // Both factors share one array: `upper` takes the diagonal and what lies above it, while the
      // ones on the diagonal of `lower` are implied.
      for (int j = 0; j < n; ++j) (j < i ? lower : upper)[i * n + j] = lu[i * n + j];
      lower[i * n + i] = 1;
    }
    i32 exchanges = 1;
    // `indx[j]` is the row exchanged with row j at step j, not a finished permutation, so the
    // exchanges are replayed in ascending order: {2, 2, 2} swaps rows 0 and 2, then 1 and 2.
    for (int j = 0; j < n; ++j) {
      if (indx[j] == static_cast<u32>(j)) continue;
      std::swap_ranges(&rows[j * n], &rows[j * n + n], &rows[indx[j] * n]);
      exchanges = -exchanges;
    }
    EXPECT_THAT(Times(lower, upper, n), Near(rows));
    EXPECT_EQ(parity, exchanges);
  }
}

// With pivoting on, a candidate is weighed against the largest entry of its row. In {2, 1, 4, 100}
// that is 2 / 2 against 4 / 100, so row 0 stays although 4 > 2, and the last entry becomes 100 - 2
// * 1 = 98. In {4, 1, 2, 1} both ratios are 1 and the later row wins.
TEST(Lu, PivotsRelativeToEachRowAndPrefersTheLaterOfEquals) {
  const struct {
    Entries a;
    u8 pivot;
    u32 firstRow;
    Entries lu;
  } cases[] = {
      {{0, 1, 1, 0}, 1, 1, {1, 0, 0, 1}},
      {{2, 1, 4, 100}, 1, 0, {2, 1, 2, 98}},
      {{4, 1, 2, 1}, 1, 1, {2, 1, 2, -1}},
      {{4, 1, 2, 1}, 0, 0, {4, 1, 0.5, 0.5}},
  };
  for (const auto& c : cases) {
    Entries lu(4);
    std::array<u32, 2> indx;
    i32 parity;
    ASSERT_TRUE(Mat_LuDecomposeOpt(lu.data(), indx.data(), &parity, c.a.data(), 2, c.pivot));
    EXPECT_EQ(lu, c.lu);
    EXPECT_THAT(indx, testing::ElementsAre(c.firstRow, 1));
    EXPECT_EQ(parity, c.firstRow == 0 ? 1 : -1);
  }
}

TEST(Lu, RefusesZeroRowsAndPivots) {
  Entries out(4, 7);
  for (const Entries& singular : {Entries{1, 2, 0, 0}, Entries{1, 1, 1, 1}}) {
    EXPECT_FALSE(Mat_InverseLu(out.data(), singular.data(), 2));
    EXPECT_FALSE(Mat_LuSolve(out.data(), singular.data(), singular.data(), 2));
  }
  EXPECT_EQ(out, Entries(4, 7));
  // This matrix is invertible, but its first pivot is 0 and no exchange may bring up the 1.
  EXPECT_FALSE(Mat_LuDecomposeNoPivot(out.data(), Entries{0, 1, 1, 0}.data(), 2));
}

TEST(Cholesky, RecoversTriangularFactorsAndSolves) {
  const Entries lower = {2, 0, 0, -1, 3, 0, 4, 5, 6}, upper = Transpose(lower, 3);
  const Entries a = Times(lower, upper, 3), b = {1, -2, 3};
  Entries factor(9, 7), x(3);
  ASSERT_TRUE(Mat_CholeskyLower(factor.data(), a.data(), 3));
  EXPECT_EQ(factor, lower);
  // The upper factor U satisfies a = U U^T, so the product is taken the other way round. `factor`
  // still holds the lower one, whose entries below the diagonal must be cleared.
  ASSERT_TRUE(Mat_CholeskyUpper(factor.data(), Times(upper, lower, 3).data(), 3));
  EXPECT_EQ(factor, upper);
  ASSERT_TRUE(Mat_CholeskySolve(x.data(), a.data(), b.data(), 3));
  EXPECT_THAT(Times(a, x, 3), Near(b));
}

TEST(Cholesky, RefusesWhatIsNotSymmetricAndPositiveDefinite) {
  // The first is positive definite but one rounding step away from symmetric; the second is
  // symmetric but leaves 1 - 1 = 0 for its second pivot.
  for (const Entries& s : {Entries{4, 2, std::nextafter(2.0, 3.0), 2}, Entries{1, 1, 1, 1}}) {
    Entries out(4);
    EXPECT_FALSE(Mat_CholeskyLower(out.data(), s.data(), 2));
    EXPECT_FALSE(Mat_CholeskyUpper(out.data(), s.data(), 2));
    EXPECT_FALSE(Mat_CholeskySolve(out.data(), s.data(), s.data(), 2));
  }
}

TEST(Matrix, MinorDropsARowAndAColumn) {
  EXPECT_EQ(Mat_Minor(Mat3{1, 2, 3, 4, 5, 6, 7, 8, 9}.data(), 1, 2, 2), (Entries{1, 2, 7, 8}));
}

TEST(Diagnostics, VersionsFillSixteenBytesOrNone) {
  std::string text(17, '*');
  EXPECT_FALSE(Mat_Version_Get(nullptr, 16));
  EXPECT_FALSE(Mat_Version_Get(text.data(), 15));
  EXPECT_EQ(text, std::string(17, '*'));
  // A longer buffer is accepted, but only 16 bytes are written, so the last star stays.
  EXPECT_TRUE(Mat_Version_Get(text.data(), 17));
  EXPECT_EQ(text, "2.02" + std::string(12, '\0') + "*");
  EXPECT_TRUE(Geo_Version_Get(text.data(), 16));
  EXPECT_STREQ(text.c_str(), "2.00");
}

TEST(Diagnostics, ProbeSurvivesFaultsAndRestoresTheHandler) {
  struct sigaction before, after;
  sigaction(SIGSEGV, nullptr, &before);
  // Reading this page raises SIGSEGV, which the probe has to survive before it puts back the
  // handler it found.
  void* forbidden = mmap(nullptr, 1, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  EXPECT_EQ(Mat_ProbeReadable(forbidden), 0);
  EXPECT_EQ(Mat_ProbeReadable(nullptr), 0);
  EXPECT_EQ(Mat_ProbeReadable(&before), 1);
  munmap(forbidden, 1);
  sigaction(SIGSEGV, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}

}  // namespace
}  // namespace rq::test
