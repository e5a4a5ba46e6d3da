/*
 * Tests `Mat_Svd` and `Mat_SvdGeneral`, the solver and inverses that rest on singular values, and
 * the hypotenuse used for norms and rotations. `TallCases` supplies both decompositions with
 * input, and `ExpectDecomposes` checks the product, the orthonormal columns and the order of the
 * values. `FormCases` extends that input for the comparison with `CompactSvdOf`, which is made on
 * bits and so pins the order of operations too. The other tests fix thresholds, signs and the
 * behaviour on refused or non-finite input.
 */
#include "geometry/svd.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <utility>

#include "geometry/variants/svd_general.h"
#include "tests/geometry/compact_svd.h"
#include "tests/geometry/matrix_checks.h"

namespace rq::test {
namespace {

struct Case {
  const char* name;
  int m, n;
  Entries a;
};

// m >= n throughout, as `Mat_Svd` refuses wide matrices; the test of the general form transposes
// these to get its wide ones.
std::vector<Case> TallCases() {
  return {
      {"scalar", 1, 1, {-3}},
      {"column", 4, 1, RandomEntries(4)},
      {"square", 3, 3, RandomEntries(9)},
      {"nine", 9, 9, RandomEntries(81)},
      {"tall", 40, 15, RandomEntries(600)},
      {"zero", 3, 2, Entries(6)},
      {"unsorted diagonal", 3, 3, {1, 0, 0, 0, -5, 0, 0, 0, 3}},
      {"rank two", 7, 5, Times(RandomEntries(14), RandomEntries(10, 2), 2)},
      {"zero on the diagonal", 4, 4, {0, 1, 0, 0, 0, 2, 3, 0, 0, 0, 4, 5, 0, 0, 0, 6}},
      {"zero in the corner", 3, 3, {1, 2, 0, 0, 3, 4, 0, 0, 0}},
  };
}

/// Those and more, some with a row that is the sum of two others.
std::vector<Case> FormCases() {
  std::vector<Case> cases = TallCases();
  u32 seed = 2;
  for (const auto& [m, n] : {std::pair{3, 3}, {4, 3}, {8, 8}, {9, 9}, {12, 12}, {40, 8}}) {
    for (const bool dependent : {false, true}) {
      Entries a = RandomEntries(m * n, seed++);
      // The last row becomes the sum of the first two, which costs the square matrices their full
      // rank. It needs m >= 3, so that the last row isn't one of those two.
      for (int j = 0; dependent && j < n; ++j) a[(m - 1) * n + j] = a[j] + a[n + j];
      cases.push_back({dependent ? "dependent row" : "random", m, n, a});
    }
  }
  return cases;
}

/// The bits of each entry, so that a difference in the last place or in the sign of 0 shows.
std::vector<u64> Bits(const Entries& entries) {
  std::vector<u64> bits;
  for (const f64 entry : entries) bits.push_back(std::bit_cast<u64>(entry));
  return bits;
}

// The pointers reach into `matrix` and hold only while it isn't resized.
std::vector<f64*> RowPointers(Entries& matrix, int cols) {
  std::vector<f64*> rows;
  for (size_t at = 0; at < matrix.size(); at += cols) rows.push_back(&matrix[at]);
  return rows;
}

/// `u` has min(m, n) columns and `v` has n.
void ExpectDecomposes(const Case& c, const Entries& u, const Entries& w, const Entries& v) {
  // For wide input `w` can have one value more than `rank`. That value has no part in the product
  // but is held to the order and sign below.
  const int rank = std::min(c.m, c.n);
  Entries diagonal(Area(rank, c.n));
  for (int i = 0; i < rank; ++i) diagonal[i * c.n + i] = w[i];
  EXPECT_THAT(Times(Times(u, diagonal, rank), Transpose(v, c.n), c.n), Near(c.a));
  EXPECT_THAT(Times(Transpose(u, rank), u, c.m), Near(Identity(rank)));
  EXPECT_THAT(Times(Transpose(v, c.n), v, c.n), Near(Identity(c.n)));
  // Ascending from the back means descending from the front, so a last value that isn't negative
  // settles the sign of the others.
  EXPECT_TRUE(std::is_sorted(w.rbegin(), w.rend()));
  EXPECT_GE(w.back(), 0);
}

TEST(Svd, ReconstructsItsInputFromMostlyPositiveColumns) {
  for (const Case& c : TallCases()) {
    SCOPED_TRACE(c.name);
    Entries u = c.a, w(c.n), v(Area(c.n, c.n), 7);
    ASSERT_TRUE(Mat_Svd(u.data(), c.m, c.n, w.data(), v.data()));
    ExpectDecomposes(c, u, w, v);

    // Negating a column in both `u` and `v` leaves the product unchanged, so the two are counted
    // as one column. In the 1 x 1 case one negative of two is allowed.
    u.insert(u.end(), v.begin(), v.end());
    for (int col = 0; col < c.n; ++col) {
      int negatives = 0;
      for (int row = 0; row < c.m + c.n; ++row) negatives += u[row * c.n + col] < 0;
      EXPECT_LE(negatives, (c.m + c.n) / 2);
    }
  }
}

TEST(Svd, FollowsTheCompactFormToTheLastBit) {
  for (const Case& c : FormCases()) {
    SCOPED_TRACE(testing::Message() << c.name << ", " << c.m << " x " << c.n);
    const CompactSvd form = CompactSvdOf(c.a, c.m, c.n);
    Entries u = c.a, w(c.n), v(Area(c.n, c.n));
    ASSERT_EQ(Mat_Svd(u.data(), c.m, c.n, w.data(), v.data()), form.converged);
    EXPECT_EQ(Bits(w), Bits(form.w));
    EXPECT_EQ(Bits(u), Bits(form.u));
    EXPECT_EQ(Bits(v), Bits(form.v));

    // The least-squares solution rests on the same decomposition.
    const Entries b = RandomEntries(c.m, 9);
    Entries x(c.n), expected(c.n), kept = form.w;
    // Sorting has put the largest value first. Those below a millionth of it are set to 0, the
    // same cutoff that `Mat_SvdSolve` must apply to agree in every bit.
    for (f64& value : kept) value = value < 1e-6 * form.w[0] ? 0 : value;
    Mat_SvdBackSubstitute(expected.data(), form.u.data(), kept.data(), form.v.data(), b.data(), c.m,
                          c.n);
    ASSERT_TRUE(Mat_SvdSolve(x.data(), c.a.data(), b.data(), c.m, c.n));
    EXPECT_EQ(Bits(x), Bits(expected));
  }
}

TEST(Svd, RefusesWideMatricesAndGivesUpOnNaN) {
  Entries a = RandomEntries(6), w(3), v(9);
  EXPECT_FALSE(Mat_Svd(a.data(), 2, 3, w.data(), v.data()));
  EXPECT_EQ(a, RandomEntries(6));

  // The same six numbers now serve as a 3 x 2 matrix, which has an accepted shape, so the failure
  // comes from the NaN.
  a[3] = std::numeric_limits<f64>::quiet_NaN();
  EXPECT_FALSE(Mat_Svd(a.data(), 3, 2, w.data(), v.data()));
}

TEST(Svd, SortKeepsEqualValuesInOrderAndHalfNegativeColumnsAsTheyAre) {
  // With `u` above `v`, column 0 has two negatives of four and stays, while column 1 has three and
  // is negated. The value 2 moves to the front and the two equal values keep their order.
  Entries u = {-1, -2, 3}, w = {1, 1, 2}, v = {-4, -5, 6, 7, -8, 9, 10, 11, 12};
  Mat_SvdSort(1, 3, u.data(), w.data(), v.data());
  EXPECT_EQ(w, (Entries{2, 1, 1}));
  EXPECT_EQ(u, (Entries{3, -1, 2}));
  EXPECT_EQ(v, (Entries{6, -4, 5, 9, 7, 8, 12, 10, -11}));
}

TEST(SvdGeneral, ReconstructsTallAndWideMatrices) {
  for (const Case& tall : TallCases()) {
    for (const Case& c : {tall, Case{"transposed", tall.n, tall.m, Transpose(tall.a, tall.n)}}) {
      SCOPED_TRACE(testing::Message() << tall.name << ", " << c.name);
      const int rank = std::min(c.m, c.n);
      // `s` gets m + 1 values when the matrix is wide. The 7s make sure that the result doesn't
      // lean on what the outputs held before.
      Entries a = c.a, u(Area(c.m, rank), 7), s(std::min(c.m + 1, c.n), 7), v(Area(c.n, c.n), 7);
      Mat_SvdGeneralRows(RowPointers(a, c.n).data(), c.m, c.n, RowPointers(u, rank).data(),
                         s.data(), RowPointers(v, c.n).data());
      ExpectDecomposes(c, u, s, v);
    }
  }
}

TEST(Hypot, RoundsCorrectlyWhereTheExactLengthIsKnown) {
  // Below 2^26 the squares and their sum are exact, and one square root rounds the length.
  Random random(3);
  for (int i = 0; i < 10000; ++i) {
    const f64 a = static_cast<f64>(random.Integer(0, (1 << 26) - 1));
    const f64 b = static_cast<f64>(random.Integer(0, (1 << 26) - 1));
    // The outer scales push the squares out of the range of f64, while a power of two leaves the
    // rounding of the length as it was.
    for (const f64 scale : {0x1p-700, 1.0, 0x1p700}) {
      ASSERT_EQ(Hypot(a * scale, -b * scale), std::sqrt(a * a + b * b) * scale) << a << ", " << b;
    }
  }
  using Limits = std::numeric_limits<f64>;
  // The length is below 2^1024 and so finite, though its square isn't.
  EXPECT_EQ(Hypot(0x1p1023, -0x1p1023), std::sqrt(2.0) * 0x1p1023);
  EXPECT_EQ(Hypot(0, -0.0), 0);
  EXPECT_EQ(Hypot(Limits::quiet_NaN(), -Limits::infinity()), Limits::infinity());
}

TEST(SvdGeneral, TakesEveryNormAndRotationAsAHypotenuse) {
  Random random(4);
  for (int i = 0; i < 1000; ++i) {
    const Entries pair = {static_cast<f64>(random.Integer(0, (1 << 26) - 1)),
                          static_cast<f64>(random.Integer(-(1 << 26) + 1, (1 << 26) - 1))};
    const f64 length = std::sqrt(pair[0] * pair[0] + pair[1] * pair[1]);
    Entries u(2), s(2), v(4);
    Mat_SvdGeneral(pair.data(), 2, 1, u.data(), s.data(), v.data());  // the norm of a column
    ASSERT_EQ(s[0], length) << pair[0] << ", " << pair[1];
    Mat_SvdGeneral(pair.data(), 1, 2, u.data(), s.data(), v.data());  // a rotation of a row
    ASSERT_EQ(s[0], length) << pair[0] << ", " << pair[1];
  }
  for (u32 seed = 0; seed < 200; ++seed) {
    const Entries x = RandomEntries(3, seed);
    Entries u(3), s(2), v(9);
    Mat_SvdGeneral(x.data(), 3, 1, u.data(), s.data(), v.data());
    // A column is gathered from its top and a row from its end. The two groupings can round
    // differently, so swapping them would show in these exact comparisons.
    EXPECT_EQ(s[0], Hypot(Hypot(x[0], x[1]), x[2]));
    Mat_SvdGeneral(x.data(), 1, 3, u.data(), s.data(), v.data());
    EXPECT_EQ(s[0], Hypot(x[0], Hypot(x[1], x[2])));
  }
}

TEST(SvdGeneral, EndsOnInputThatIsNotFinite) {
  using Limits = std::numeric_limits<f64>;
  for (const f64 bad : {Limits::quiet_NaN(), Limits::infinity()}) {
    // With 7 - m columns, the same twelve entries are read as 3 x 4 and as 4 x 3.
    for (const int m : {3, 4}) {
      for (int place = 0; place < 12; ++place) {
        Entries a = RandomEntries(12), u(Area(m, 3)), s(7 - m), v(Area(7 - m, 7 - m));
        a[place] = bad;
        Mat_SvdGeneral(a.data(), m, 7 - m, u.data(), s.data(), v.data());
        // Comparisons with NaN are false, so a NaN counts as bad here. Twelve entries within 1
        // can't give a singular value above sqrt(12), well under the limit of 100.
        EXPECT_FALSE(std::all_of(s.begin(), s.end(), [](f64 w) { return w > 0 && w < 100; }));
      }
    }
  }
}

TEST(SvdSolve, FitsALineAndDropsWeakDirections) {
  // The rows are (x, 1) for x = 0, 1, 2. Both means are 1 and the slope is 1 / 2, which leaves an
  // intercept of 0.5.
  const Entries line = {0, 1, 1, 1, 2, 1}, heights = {0, 2, 1};
  Entries x(2);
  ASSERT_TRUE(Mat_SvdSolve(x.data(), line.data(), heights.data(), 3, 2));
  EXPECT_THAT(x, Near(Entries{0.5, 0.5}));
  EXPECT_FALSE(Mat_SvdSolve(x.data(), line.data(), heights.data(), 1, 2));

  // The cutoff is 1e-6 * 10 = 1e-5: 0.9e-5 falls below it and contributes 0, while 2e-5 stays and
  // gives 1 / 2e-5 = 5e4.
  const Entries weak = {10, 0, 0, 0, 0.9e-5, 0, 0, 0, 2e-5}, ones = {1, 1, 1};
  x.resize(3);
  ASSERT_TRUE(Mat_SvdSolve(x.data(), weak.data(), ones.data(), 3, 3));
  EXPECT_THAT(x, Near(Entries{0.1, 0, 5e4}, 1e-9));
}

TEST(Inverse, InvertsInPlace) {
  for (const int n : {1, 3, 12}) {
    const Entries a = RandomEntries(n * n);
    Entries inverse = a;
    ASSERT_TRUE(Mat_Inverse(inverse.data(), inverse.data(), n));
    EXPECT_THAT(Times(a, inverse, n), Near(Identity(n)));
  }
}

TEST(Inverse, RefusesADependentRowJustWhenTheCompactFormGivesAValueBelowTheThreshold) {
  // Each has a third row that is a combination of the other two, and a smallest singular value
  // that is 0 or a rounding error above it.
  const struct {
    Mat3 matrix;
    bool invertible;
  } cases[] = {{{3, 0, 3, -4, 9, 7, 10, -9, -1}, true},
               {{-7, -3, 2, -7, -8, -7, -7, 2, 11}, true},
               {{-5, 3, -8, -2, 6, -8, -3, 3, -6}, false},
               {{4, -1, 2, -1, -9, 8, 9, 7, -4}, false}};
  for (const auto& [matrix, invertible] : cases) {
    SCOPED_TRACE(testing::Message() << matrix[0] << ", " << matrix[1] << ", " << matrix[2]);
    // The exact value is 0 for all four, so rounding alone decides on which side of 1e-20 it
    // lands, and a change in the order of operations can move it.
    EXPECT_EQ(CompactSvdOf({matrix.begin(), matrix.end()}, 3, 3).w[2] >= 1e-20, invertible);
    Mat3 out = kIdentity3;
    EXPECT_EQ(Mat_InverseSvd(out.data(), matrix.data(), 3), invertible);
    if (!invertible) {
      EXPECT_EQ(out, kIdentity3);
    }
  }
}

TEST(Inverse, LeavesItsOutputAloneBelowAnAbsoluteThreshold) {
  for (const Mat3& singular :
       {Mat3{1, 2, 3, 4, 5, 7, 0, 0, 0}, Mat3{1, 2, 3, 0, 0, 0, 4, 5, 7},
        Mat3{0, 0, 0, 1, 2, 3, 4, 5, 7}, Mat3{1e-21, 0, 0, 0, 1, 0, 0, 0, 1}}) {
    Mat3 out = kIdentity3;
    EXPECT_FALSE(Mat_Inverse(out.data(), singular.data(), 3));
    EXPECT_EQ(out, kIdentity3);
  }
  // The entries lie 28 orders of magnitude apart, which a threshold relative to the largest would
  // likely refuse; 1e-19 passes because it is above the fixed one.
  EXPECT_DOUBLE_EQ(InverseOrZero({1e-19, 0, 0, 0, 1e9, 0, 0, 0, 1})[0], 1e19);
}

}  // namespace
}  // namespace rq::test
