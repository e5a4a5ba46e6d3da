// The exported calls beside the run: polishing, measuring and shrinking.

#include <gmock/gmock.h>

#include <cmath>

#include "tests/engine/engine_fixture.h"
#include "tests/support/random.h"

namespace rq::test {
namespace {

using testing::ElementsAre;

// Pixel 3 has only the 100 on its left when the forward pass reaches it, and pixel 4 gets the mean
// of 100 and 201, cut to 150. Pixel 0 has no valid neighbour until pixel 1 has taken 100, so it
// has to wait for the backward pass.
TEST(HolelessPolish, FillsForwardAndThenBackward) {
  std::array<u16, 6> row = {kDispNone, kDispNone, 100, kDispNone, kDispNone, 201};
  EXPECT_EQ(rqKRM2_HolelessPolish(row.data(), 6, 1), 0u);
  EXPECT_THAT(row, ElementsAre(100, 100, 100, 100, 150, 201));
  EXPECT_EQ(rqKRM2_HolelessPolish(nullptr, 6, 1), kEngErrNullPointer);
}

// Starts from flat maps and grey images, so that 200 is the one valid result and every effect of a
// painted square stands out.
class HdrPolish : public EngineTest {
 protected:
  static constexpr ImageSize kSize = kSmallestSize;

  // The square must lie inside the 160 x 120 plane, as nothing is clipped. In an image of three
  // planes it lands in the first, so only the luma changes.
  template <typename T>
  static void Paint(std::vector<T>& plane, int x, int y, int side, T value) {
    for (int row = y; row < y + side; ++row)
      std::fill_n(&plane[row * kSize.width + x], side, value);
  }
  u32 Polish() {
    const InputImageDesc first = PlanarImage(exposed), second = PlanarImage(guide);
    return rqKRM2_DepthPolishForHDR(depth.data(), mapA.data(), mapB.data(), &first, &second);
  }
  u16 DepthAt(int x, int y) const { return depth[y * kSize.width + x]; }

  std::vector<u8> calibration = CalibrationBytes({});
  std::vector<u16> depth = std::vector<u16>(Area(kSize.width, kSize.height), kUntouched);
  std::vector<i16> mapA = std::vector<i16>(depth.size(), 50);
  std::vector<i16> mapB = std::vector<i16>(depth.size(), 200);
  std::vector<u8> exposed = std::vector<u8>(3 * depth.size(), 128);
  std::vector<u8> guide = std::vector<u8>(3 * depth.size(), 128);
};

TEST_F(HdrPolish, RefillsSaturatedPixelsAndMarksHoles) {
  ASSERT_EQ(OpenEngine(calibration, kSize), 0u);
  for (size_t i = 0; i < depth.size(); ++i) {  // colours that limit a region to its surroundings
    // Columns reach 159 and rows 119, so both fit in a byte and no two pixels share both chroma
    // values.
    guide[depth.size() + i] = i % kSize.width;
    guide[2 * depth.size() + i] = i / kSize.width;
  }
  // Covers columns and rows 14 to 37. The 700 painted into mapB there must not reach the result,
  // which is 200 again at (36, 36), close to the far corner.
  Paint<u8>(exposed, 14, 14, 24, 255);  // over wrong values
  Paint<i16>(mapB, 14, 14, 24, 700);
  Paint<u8>(exposed, 60, 20, 12, 255);  // and over a spot that is like nothing around it
  Paint<u8>(guide, 60, 20, 12, 255);
  Paint<i16>(mapA, 20, 80, 12, kDispNone);
  Paint<i16>(mapB, 54, 74, 24, kDispNone);
  // (120, 60) is the first pixel of its block, so its hole is ignored and the result stays 200.
  // (131, 61) is the last pixel of the block that starts at (130, 60), so that whole block counts
  // as a hole.
  Paint<i16>(mapA, 120, 60, 1, kDispNone);  // the last pixel of each 2 x 2 block decides
  Paint<i16>(mapA, 131, 61, 1, kDispNone);
  ASSERT_EQ(Polish(), 0u);
  EXPECT_EQ(DepthAt(120, 60), 200);
  EXPECT_EQ(DepthAt(130, 60), kDispNone);
  EXPECT_EQ(DepthAt(36, 36), 200);  // holes fill from where they are best supported
  EXPECT_THAT(depth, testing::Each(testing::AnyOf(200, kDispFill, kDispNone)));
  // The middle of the spot from (60, 20) to (71, 31). Its guide colour matches nothing outside it,
  // so it gets the fill mark instead of a borrowed 200.
  EXPECT_EQ(DepthAt(66, 26), kDispFill);
  EXPECT_EQ(DepthAt(26, 86), kDispNone);
  EXPECT_EQ(DepthAt(66, 86), kDispNone);
  // mapA held 50 here and only mapB had a hole: the call writes the hole back into mapA, so
  // callers cannot treat that map as unchanged.
  EXPECT_EQ(mapA[86 * kSize.width + 66], i16{kDispNone});
}

TEST_F(HdrPolish, ReportsWhatItCannotPolish) {
  EXPECT_EQ(Polish(), kEngErrNotInit);
  // The engine accepts both sizes when it opens, and only the polish refuses them. The buffers are
  // made for 160 x 120, so they are large enough for either.
  for (const ImageSize size : {ImageSize{160, 119}, {80, 60}}) {
    const ScopedEngineReset reset;
    ASSERT_EQ(OpenEngine(calibration, size), 0u);
    EXPECT_EQ(Polish(), kEngErrBadSize);
  }
  const InputImageDesc image = PlanarImage(guide);
  EXPECT_EQ(rqKRM2_DepthPolishForHDR(depth.data(), mapA.data(), nullptr, &image, &image),
            kEngErrNullArg);
  // Holds for all the refusals above together, since no call in this test may write the depth.
  EXPECT_THAT(depth, testing::Each(kUntouched));
}

using Distance = EngineTest;

TEST_F(Distance, OfADisparityIsInMillimetresWhileThatFits) {
  const SyntheticModule module{.baseline = 12};
  const Shot shot;
  const std::vector<u8> dump = CalibrationBytes(module, CalibrationForm::kFixedDump512);
  u16 distance = kUntouched;
  const auto convert = [&](u16 code, u32 width, u32 height) {
    return rqKRM2_Disparity2Distance(&distance, code, dump.data(), dump.size(), shot.lensCode,
                                     kVcmCodeNone, width, height, width, height);
  };
  // Code and distance are inversely proportional, so the code at distance 1 is also the distance
  // at code 1, and TrueDisparity serves for both directions.
  const f64 centimetresAtCodeOne = 8 * TrueDisparity(module, shot, 1);
  const struct {
    u16 code;
    f64 expected;
  } cases[] = {{400, 10 * centimetresAtCodeOne / 400},
               {8, centimetresAtCodeOne / 8},
               {1, 65535},
               {0, 65535},
               {kDispNone, 0}};
  for (const auto& c : cases) {
    // Layout 2 goes with a landscape size and layout 3 with the same size turned, and both must
    // give the same distance.
    for (const int layout : {2, 3}) {
      rqKRM2_CameraLayout_Set(layout);
      ASSERT_EQ(layout == 2 ? convert(c.code, 1280, 960) : convert(c.code, 960, 1280), 0u);
      // The tolerance is relative, one part in a thousand, so the 0 expected for kDispNone has to
      // be met exactly.
      EXPECT_NEAR(distance, c.expected, 0.001 * c.expected) << c.code;
    }
  }
  EXPECT_EQ(convert(8, 0, 960), kEngErrBadSize);
  EXPECT_EQ(rqKRM2_Disparity2Distance(&distance, 8, dump.data(), 100, 0, 0, 8, 8, 8, 8), 0x6116u);
  EXPECT_EQ(rqKRM2_Disparity2Distance(&distance, 8, nullptr, 0, 0, 0, 8, 8, 8, 8),
            kEngErrNullPointer);
}

TEST_F(Distance, BetweenTwoPixelsIsThatOfTheirPointsInSpace) {
  const SyntheticModule module = IdealModule();
  const Shot shot{.size = kSmallSize, .lensCode = kVcmCodeNone};
  std::vector<u16> map(Area(320, 240), kDispNone);
  // Writes the code into the map and returns the point in space that it stands for, so the
  // expected length comes from the camera model and not from the engine.
  const auto place = [&](int x, int y, u16 code) {
    map[y * 320 + x] = code;
    return MainView(module, shot)
        .PointAt({1.0 * x, 1.0 * y}, 8 * TrueDisparity(module, shot, code));
  };
  const SpacePoint apart = place(40, 200, 96) - place(250, 30, 40);
  // Gives the test both kinds of missing disparity: code 0 at (0, 0) and kDispNone at (1, 0).
  map[0] = 0;
  f64 length = -1;
  const auto measure = [&](u16 x, u16 y, i32 width = 320) {
    return rqKRM2_DistanceMeasurement(&length, map.data(), width, 240, 40, 200, x, y, 0);
  };
  EXPECT_EQ(measure(250, 30), kMeasErrCalib);

  for (const CalibrationForm form : {CalibrationForm::kBlob512, CalibrationForm::kBlob464}) {
    const ScopedEngineReset reset;
    ASSERT_EQ(OpenEngine(CalibrationBytes(module, form), shot.size), 0u);
    ASSERT_EQ(measure(250, 30), 0u);
    EXPECT_NEAR(length / std::hypot(apart.x, apart.y, apart.z), 1, 0.001);
  }
  ASSERT_EQ(OpenEngine(CalibrationBytes(module), shot.size), 0u);
  // Column 320 is one past the last, as columns run from 0 to 319.
  EXPECT_EQ(measure(320, 30), kEngErrPointOutside);
  EXPECT_EQ(measure(0, 0), kEngErrNoDisparity);
  EXPECT_EQ(measure(1, 0), kEngErrNoDisparity);
  // With a disparity at every pixel, a missing one cannot be the reason why the width of 319 is
  // refused.
  std::fill(map.begin(), map.end(), 80);
  EXPECT_EQ(measure(250, 30, 319), kMeasErrRatio);
  EXPECT_EQ(rqKRM2_DistanceMeasurement(nullptr, map.data(), 320, 240, 0, 0, 1, 1, 0),
            kEngErrNullPointer);
}

TEST(Downscale, ShrinksSplitsAndTurnsAFrame) {
  // Halved, the luma is 1 2 3 / 4 5 6; the chroma is that plus 10 and plus 20.
  std::vector<u8> luma;
  // Each 2 x 2 block holds one value, so halving is exact: the block at the lower right has 1 + 3
  // + 2 = 6.
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 6; ++x) luma.push_back(1 + y / 2 * 3 + x / 2);
  }
  std::vector<u8> semiPlanar = luma, planar = luma;
  // The semi-planar frame stores the plus-20 sample of each pair first, the planar one stores the
  // whole plus-10 plane first. Both must still come out with plus 10 as the second plane.
  for (int i = 1; i <= 6; ++i) semiPlanar.insert(semiPlanar.end(), {u8(20 + i), u8(10 + i)});
  for (int i = 0; i < 12; ++i) planar.push_back(11 + i / 6 * 10 + i % 6);

  const struct {
    u8 orientation;
    std::array<u8, 6> luma;
  } cases[] = {{2, {1, 2, 3, 4, 5, 6}},
               {3, {4, 1, 5, 2, 6, 3}},
               {4, {3, 6, 2, 5, 1, 4}},
               {0, {3, 6, 2, 5, 1, 4}},
               {1, {6, 5, 4, 3, 2, 1}}};
  std::array<u8, 18> expected{}, out{};
  for (const auto& c : cases) {
    for (int i = 0; i < 18; ++i) expected[i] = c.luma[i % 6] + i / 6 * 10;
    EXPECT_EQ(rqKRM2_Jovtation_Down(out.data(), semiPlanar.data(), 6, 4, 2, c.orientation), 0u);
    // Empties the buffer after the comparison, so the next call cannot pass on what this one
    // wrote.
    EXPECT_EQ(std::exchange(out, {}), expected);
    EXPECT_EQ(rqKRM2_PellumDoll(out.data(), planar.data(), 6, 4, 2, c.orientation), 0u);
    EXPECT_EQ(std::exchange(out, {}), expected);
  }
  EXPECT_EQ(rqKRM2_Jovtation180_Down(out.data(), semiPlanar.data(), 6, 4, 2), 0u);
  EXPECT_EQ(out, expected);

  EXPECT_EQ(rqKRM2_Jovtation180_Down(out.data(), nullptr, 6, 4, 2), kEngErrNullPointer);
  EXPECT_EQ(rqKRM2_Jovtation_Down(out.data(), semiPlanar.data(), 6, 4, 0, 2), kEngErrBadSize);
  EXPECT_EQ(rqKRM2_PellumDoll(out.data(), planar.data(), 6, 3, 2, 2), kEngErrBadSize);
  // The refused calls must leave the last good frame in place.
  EXPECT_EQ(out, expected);
}

TEST(Downscale, AHalfTurnOfManyRowsReversesThePlane) {
  constexpr int kWidth = 6, kHeight = 150, kArea = kWidth * kHeight;
  std::vector<u8> frame = Random().Samples<u8>(kArea * 3 / 2), out(3 * kArea);
  ASSERT_EQ(rqKRM2_Jovtation180_Down(out.data(), frame.data(), kWidth, kHeight, 1), 0u);
  // At factor 1 nothing shrinks, so the first luma byte must end at index kArea - 1, which is
  // where rend() - kArea points. Only the luma is compared; the chroma planes follow it.
  EXPECT_TRUE(std::equal(frame.begin(), frame.begin() + kArea, out.rend() - kArea));
}

}  // namespace
}  // namespace rq::test
