/*
 * Checks lens tables, fit factors, undistortion maps and point transfers against slow direct
 * calculations and figures worked out by hand. Pairs holds a distortion table, BuiltMap runs the
 * library's map build on one, and PlainMap recomputes the same map from its formula. SmallFrame
 * and kBarrel are shared inputs, and tests that need other values change a copy. The point tests
 * take built maps as their expected values, so they rely on the map tests.
 */
#include <gmock/gmock.h>

#include <cmath>
#include <vector>

#include "base/arithmetic.h"
#include "rectification/undistort_map.h"
#include "rectification/variants/lens_points.h"

namespace rq::test {
namespace {

using testing::DoubleNear;
using testing::Each;
using testing::ElementsAre;
using testing::FloatNear;
using testing::Pointwise;

struct Pairs {
  std::vector<f64> heights, percents;

  Pairs Extended() const {
    Pairs longer{std::vector<f64>(heights.size() + kExtensionPairs), {}};
    longer.percents = longer.heights;
    Lens_TableExtend(longer.heights.data(), longer.percents.data(), heights.data(), percents.data(),
                     heights.size());
    return longer;
  }

  Pairs Inverted() const {
    // The pair at zero is entered by hand and the loop starts at 1, because a distorted height of
    // 0 would make the division below 0 / 0.
    Pairs inverse{{0}, {0}};
    for (size_t i = 1; i < heights.size(); ++i) {
      // Height 2 with -1.6 % lands at 1.968, so the inverse table gets height 1.968 with (2 -
      // 1.968) / 1.968, about 1.626 %.
      const f64 distorted = std::fma(percents[i], 0.01, 1) * heights[i];
      inverse.heights.push_back(distorted);
      inverse.percents.push_back((heights[i] - distorted) / distorted * 100);
    }
    return inverse;
  }
};

const Pairs kBarrel = {{0, 0.5, 1, 1.5, 2, 2.5, 3}, {0, -0.1, -0.4, -0.9, -1.6, -2.5, -3.6}};

/// A frame of 75 x 50 pixels, each 0.064 mm square, under a grid of the same size.
LensDistortionParams SmallFrame() {
  // 2400 / 75 and 1600 / 50 both give 32 sensor pixels to a frame pixel, and 32 times the 2 um
  // pitch is 0.064 mm. The centre is off the middle, so swapped sides or axes change the results.
  return {0, 0, 2400, 1600, 75, 50, 75, 50, 0, 0, 2400, 1600, 0, 0, 75, 50, 2.0, 35.25, 26.5, 0};
}

// The fit factors and all entries start at -1, so a test can tell what the build left unwritten.
struct BuiltMap {
  u32 code;
  f64 fitX = -1, fitY = -1;
  std::vector<f64> entries;

  BuiltMap(const LensDistortionParams& params, const Pairs& table, bool inverse, bool uniform)
      : entries(2 * Area(params.mapWidth, params.mapHeight), -1) {
    code =
        Lens_UndistortMapBuild(entries.data(), &params, table.heights.data(), table.percents.data(),
                               table.heights.size(), inverse, &fitX, &fitY, uniform);
  }
};

/// A map by its definition, with one table search for each entry.
std::vector<f64> PlainMap(const LensDistortionParams& p, const Pairs& table, bool inverse, f64 fitX,
                          f64 fitY) {
  struct Terms {
    f64 onSensor, fromCentre, add;
  };
  const auto terms = [&](int i, f64 a, f64 k, f64 centre, f64 window, f64 fit) {
    // The centre in grid pixels, with halves because coordinates count from pixel centres. With a
    // centre of 35.25, a window at 20 and k = 30 / 75 = 0.4, u is 15.25 * 2.5 + 0.75 = 38.875.
    const f64 u = (centre - window) * (1 / k) + (0.5 / k - 0.5);
    const f64 sensor = inverse ? a : a * k * fit, frame = inverse ? 1 / k / fit : fit * k;
    const f64 from = inverse ? centre : u;
    return Terms{std::fma(i, sensor, -sensor * from), std::fma(i, frame, -frame * from),
                 inverse ? u : centre};
  };
  const Pairs curve = (inverse ? table.Inverted() : table).Extended();
  const std::vector<f64>&t = curve.heights, &v = curve.percents;
  std::vector<f64> map;
  for (int row = 0; row < p.mapHeight; ++row) {
    const Terms y = terms(row, 1.0 * p.sensorWindowHeight / p.frameHeight,
                          1.0 * p.windowHeight / p.mapHeight, p.centreY, p.windowY, fitY);
    // The factor outlives a column but not a row: a pixel beyond the extended table reuses the
    // factor of the pixel to its left, and a row that starts beyond it starts with 1.
    f64 factor = 1;
    for (int column = 0; column < p.mapWidth; ++column) {
      const Terms x = terms(column, 1.0 * p.sensorWindowWidth / p.frameWidth,
                            1.0 * p.windowWidth / p.mapWidth, p.centreX, p.windowX, fitX);
      const f64 r = std::sqrt(Square(y.onSensor) + Square(x.onSensor)) * (p.pixelPitchUm * 0.001);
      if (r < t.back()) {
        // The search ends because r is below the last height. It takes the first interval whose
        // upper end exceeds r, which also settles the choice when heights are unordered or
        // repeated.
        int j = 0;
        while (r >= t[j + 1]) ++j;
        // For kBarrel at r = 1.2, j is 2 and the percentage is 0.2 * -0.5 / 0.5 - 0.4 = -0.6, so
        // the factor is 0.994.
        factor = 1 + ((r - t[j]) * (v[j + 1] - v[j]) / (t[j + 1] - t[j]) + v[j]) * 0.01;
      }
      map.push_back(std::fma(factor, x.fromCentre, x.add));
      map.push_back(std::fma(factor, y.fromCentre, y.add));
    }
  }
  return map;
}

TEST(LensTable, ExtensionHoldsThePercentageBeforeTheImageFoldsBack) {
  const Pairs longer = Pairs{{0, 1}, {0, -15}}.Extended();
  EXPECT_EQ(longer.heights.back(), 26);
  // Distorted heights: 0.85, 1.4, 1.65, and then 1.6 if the line went on.
  EXPECT_THAT(std::vector(longer.percents.begin(), longer.percents.begin() + 5),
              ElementsAre(0, -15, -30, -45, -45));
  EXPECT_EQ(longer.percents.back(), -45);
}

TEST(LensFit, IsTheLeastMagnificationOnEachPairOfSides) {
  // The inverse table rises in a line to 25 % at a distorted height of 4 mm.
  const Pairs table = {{0, 5}, {0, -20}};
  LensDistortionParams params = SmallFrame();
  params.centreX = 35;
  params.centreY = 27;
  f64 fitX, fitY;
  ASSERT_EQ(Lens_FitFactors(&fitX, &fitY, &params, table.heights.data(), table.percents.data(), 2),
            kLensOk);
  // The frame's edges lie half a pixel outside the outer pixel centres. From centre (35, 27) the
  // nearer sides are 35.5 pixels to the left and 22.5 down, which gives factors of 1.142 and 1.09;
  // a uniform fit takes the smaller.
  EXPECT_NEAR(fitX, 1 + 0.25 * 35.5 * 0.064 / 4, 1e-7);
  EXPECT_NEAR(fitY, 1 + 0.25 * 22.5 * 0.064 / 4, 1e-7);

  const BuiltMap uniform(params, table, false, true);
  EXPECT_EQ(uniform.fitX, static_cast<f32>(fitY));
  EXPECT_EQ(uniform.fitY, uniform.fitX);
}

TEST(LensFit, ForwardMapsMeasureItOnTheReferenceFrame) {
  LensDistortionParams window = SmallFrame();
  window.windowX = window.windowY = 15;
  window.windowWidth = window.windowHeight = 20;
  const f64 ofWindow = BuiltMap(window, kBarrel, false, true).fitX;
  window.refWidth = 300;
  window.refHeight = 200;
  // 300 x 200 has the shape of the whole 75 x 50 frame, so the forward fit becomes the whole
  // frame's, while the inverse map still measures its window.
  EXPECT_NEAR(BuiltMap(window, kBarrel, false, true).fitX,
              BuiltMap(SmallFrame(), kBarrel, false, true).fitX, 1e-5);
  EXPECT_EQ(BuiltMap(window, kBarrel, true, true).fitX, ofWindow);
}

TEST(UndistortMap, EqualsItsDefinition) {
  LensDistortionParams windowed = SmallFrame();
  windowed.windowX = 20;
  windowed.windowY = 14;
  windowed.windowWidth = 30;
  windowed.windowHeight = 22;
  LensDistortionParams narrow = windowed;
  narrow.mapWidth = 3;
  // The fit is measured on a window that this table covers; the rest of the frame lies beyond.
  const Pairs tooShort = {{0, 0.03, 0.09}, {0, -0.01, -0.05}};
  const Pairs unordered = {{0, 1.5, 0.5, 1, 2, 2, 3}, {0, -1, 2, -0.5, 1, -1, -2}};
  const struct {
    LensDistortionParams params;
    const Pairs& table;
    u32 inverseCode;
  } cases[] = {{SmallFrame(), kBarrel, kLensOk},
               {SmallFrame(), unordered, kLensOk},
               {narrow, kBarrel, kLensOk},
               {windowed, tooShort, kLensErrBeyondTable}};
  for (const auto& c : cases) {
    for (const bool inverse : {false, true}) {
      const BuiltMap map(c.params, c.table, inverse, false);
      EXPECT_EQ(map.code, inverse ? c.inverseCode : kLensOk);
      // The comparison is exact, so PlainMap has to round as the library does, down to its use of
      // fma. It borrows the built map's fit factors, which leaves their values to the LensFit
      // tests.
      EXPECT_EQ(map.entries, PlainMap(c.params, c.table, inverse, map.fitX, map.fitY));
    }
  }
}

TEST(UndistortMap, WritesNothingWithoutATableOrAFit) {
  const struct {
    Pairs table;
    u32 code;
  } cases[] = {{{}, kLensErrNoTable},
               {{{1}, {0}}, kLensErrNoTable},
               {{std::vector<f64>(23, 9), std::vector<f64>(23)}, kLensErrNoTable},
               {{{0, 0.01}, {0, 0}}, kLensErrInvert}};
  for (const auto& c : cases) {
    const BuiltMap map(SmallFrame(), c.table, false, true);
    EXPECT_EQ(map.code, c.code);
    EXPECT_EQ(map.fitX, -1);
    EXPECT_THAT(map.entries, Each(-1));
  }
}

u32 Transfer(std::vector<f32>& points, const Pairs& table, bool toRaw, bool uniformFit) {
  const LensDistortionParams params = SmallFrame();
  return Lens_PointsTransfer(points.data(), points.data(), points.size() / 2, &params,
                             table.heights.data(), table.percents.data(), table.heights.size(),
                             toRaw, uniformFit);
}

TEST(LensPoints, GoWhereTheMapsSay) {
  for (const bool inverse : {false, true}) {
    std::vector<f32> points;
    for (int i = 0; i < 75 * 50; ++i) points.insert(points.end(), {f32(i % 75), f32(i / 75)});
    // The flag is negated because a forward map stores, for each grid pixel, its position in the
    // raw image, which is the toRaw direction.
    ASSERT_EQ(Transfer(points, kBarrel, !inverse, true), kLensOk);
    EXPECT_THAT(
        std::vector<f64>(points.begin(), points.end()),
        Pointwise(DoubleNear(1e-5), BuiltMap(SmallFrame(), kBarrel, inverse, true).entries));
  }
}

TEST(LensPoints, BeyondTheTableStayUndistorted) {
  // The second point lies 2 mm from the centre, where the lens takes 1.6 % off.
  std::vector<f32> points = {5000, 3, 35.25f + 31.25f, 26.5f};
  // One point beyond the table sets the return code but does not stop the others: 31.25 pixels
  // still become 31.25 * 0.984 = 30.75.
  EXPECT_EQ(Transfer(points, kBarrel, true, false), kLensErrPointPass);
  EXPECT_THAT(points, Pointwise(FloatNear(1e-4f), {5000.f, 3.f, 35.25f + 30.75f, 26.5f}));
  EXPECT_EQ(Transfer(points, {{0, 0.01}, {0, 0}}, true, false), kLensErrPointInvert);
  EXPECT_EQ(Lens_Flag_Set(1), 0u);
}

TEST(LensCropCorners, OfADistortionFreeWindowAreItsCornerPixels) {
  const LensDistortionParams params = SmallFrame();
  const u16 crop[] = {320, 160, 1600, 960};
  f64 x[4], y[4];
  ASSERT_EQ(Lens_CropCorners(x, y, &params, 200, 120, crop, kBarrel.heights.data(),
                             kBarrel.percents.data(), 7, false),
            kLensOk);
  // Corners run clockwise from the top left. 320 / 32 = 10 is the first column and 10 + 1600 / 32
  // - 1 = 59 the last, whatever the 200 x 120 output size.
  EXPECT_THAT(x, Pointwise(DoubleNear(1e-9), {10., 59., 59., 10.}));
  EXPECT_THAT(y, Pointwise(DoubleNear(1e-9), {5., 5., 34., 34.}));
}

}  // namespace
}  // namespace rq::test
