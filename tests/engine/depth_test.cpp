// Rendered scenes give their true disparity through the exported interface.

#include <numeric>

#include "tests/engine/engine_fixture.h"
#include "tests/support/threads.h"

namespace rq::test {
namespace {

using Depth = EngineTest;

// Disparity codes count eighths of a pixel.
constexpr int kOnePixel = 8;
// The low 13 bits of a map value hold the disparity, and the 3 bits above them hold the confidence
// level when that is switched on.
constexpr u16 kDisparityBits = 0x1FFF;

/// The card covers a seventh of the image and stands at least 7 pixels before the wall. What a
/// right map misses is its outline and the image's border.
void ExpectTrueDisparity(const Frame& frame) {
  // The share of bad pixels lets errors of up to a pixel pass, so the median is checked too: it
  // catches a whole map that is shifted by more than half a pixel.
  const std::vector<u16> truth = frame.pair.DisparityCodes();
  EXPECT_LT(BadShare(frame.map, truth, kOnePixel), 10);
  EXPECT_LE(std::abs(MedianOffset(frame.map, truth)), kOnePixel / 2);
}

/// An online correction may move the zero of disparity.
void ExpectTrueButForAnOffset(const Frame& frame) {
  // The median offset is taken out before pixels are judged, and the tolerance is two pixels
  // instead of one.
  const std::vector<u16> truth = frame.pair.DisparityCodes();
  EXPECT_LT(BadShare(frame.map, truth, 2 * kOnePixel, MedianOffset(frame.map, truth)), 8);
}

// The reset is declared before the frame, so each shot starts from a clean engine and the cleanup
// comes after the frame is gone. A failed ASSERT leaves only this helper, and the caller goes on
// to its next shot.
void ExpectTrueDisparityOf(const Shot& shot, const SyntheticModule& module,
                           const Scene& scene = CardScene()) {
  SCOPED_TRACE(testing::Message() << shot.size.width << " x " << shot.size.height);
  const ScopedEngineReset reset;
  Frame frame(shot, module, scene);
  ASSERT_EQ(frame.Open(), 0u);
  ASSERT_EQ(frame.Run(), 0u);
  ExpectTrueDisparity(frame);
}

TEST_F(Depth, FromEveryFormOfCalibration) {
  Frame frame({.size = kSmallSize});
  for (const CalibrationFormInfo& info : kCalibrationForms) {
    SCOPED_TRACE(info.name);
    const ScopedEngineReset reset;
    const std::vector<u8> dump = CalibrationBytes(frame.module, info.form, 1);
    // A dump goes in through its own entry, which also takes the layout. The rendered frame is the
    // same for each form, so only the calibration differs.
    ASSERT_EQ(
        info.isDump ? rqKRM2_Init_v2(dump.data(), dump.size(), 320, 240, 1) : frame.Open(info.form),
        0u);
    ASSERT_EQ(frame.Run(), 0u);
    ExpectTrueDisparity(frame);
  }
}

TEST_F(Depth, WithBothLensesRefocused) {
  for (const VcmCode lensCode : {100, 170, 400}) {
    ExpectTrueDisparityOf({.size = kSmallSize, .lensCode = lensCode, .secondLensCode = 380}, {});
  }
}

TEST_F(Depth, InPortraitAndThroughACropWindow) {
  const auto cropped = [](ImageSize sensor, ImageSize size) {
    ExpectTrueDisparityOf({.size = size, .crop = CentredCrop(sensor, size)}, {.sensor = sensor});
  };
  ExpectTrueDisparityOf({.size = {480, 640}}, {.sensor = kSensor3To4});
  // This image has the sensor's own shape and needs no window, unlike the two cropped cases, where
  // a 16:9 image comes from a 4:3 sensor.
  ExpectTrueDisparityOf({.size = {640, 360}}, {.sensor = kSensor16To9});
  cropped(kSensor4To3, {640, 360});
  cropped(kSensor3To4, {360, 640});
}

TEST_F(Depth, AtFullHdUpToTheLargestCode) {
  // The card moves in until its disparity is about 120 pixels.
  Scene scene = WallScene(60);
  // A disparity of 120 pixels is 960 in map codes.
  scene.panels.push_back(FacingPanel({0, 0, 15.5}, 6, 4, {}, {.colour = {40, 80, 200}}));
  const ImageSize size{1920, 1080};
  ExpectTrueDisparityOf({.size = size, .crop = CentredCrop(kSensor4To3, size)}, {}, scene);
}

TEST_F(Depth, FromEveryEntryAndFormat) {
  Frame frame({.size = kSmallSize});
  ASSERT_EQ(frame.Open(), 0u);
  const std::vector<u8>& main = frame.pair.main.planar;
  const std::vector<u8>& second = frame.pair.second.planar;
  const std::vector<u8> mainNv = frame.pair.main.SemiPlanar();
  const std::vector<u8> secondNv = frame.pair.second.SemiPlanar();
  // Only the first plane is given, as a luma image needs no others.
  const InputImageDesc mainLuma{kFmtLumaOnly, {}, {main.data()}};
  const InputImageDesc secondLuma{kFmtLumaOnly, {}, {second.data()}};
  u16* const out = frame.map.data();
  const u32 lens = frame.shot.lensCode;
  const auto expectTrue = [&](const char* entry, u32 code) {
    SCOPED_TRACE(entry);
    EXPECT_EQ(code, 0u);
    ExpectTrueDisparity(frame);
    // Wipes the map, so that the next entry cannot pass on the result of the one before.
    std::fill(frame.map.begin(), frame.map.end(), kUntouched);
  };
  // Mind the order of the images: the two entries with colour take the second image first, while
  // the two luma entries take the main one first.
  expectTrue("semi-planar", rqKRM2_Run(out, secondNv.data(), mainNv.data(), lens));
  expectTrue("planar", rqKRM2_Run_YCC444(out, second.data(), main.data(), lens));
  // Semi-planar and planar images both begin with the whole luma plane, so either can serve as
  // input here.
  expectTrue("one luma", rqKRM2_Run_YOnly(out, mainNv.data(), second.data(), lens, kVcmCodeNone));
  expectTrue("two luma", rqKRM2_DepthGen(out, &mainLuma, &secondLuma, lens, kVcmCodeNone));
}

TEST_F(Depth, AFaceChangesOnlyItsSurroundingsInOnlyTheNextRun) {
  Frame frame({.size = kSmallSize, .lensCode = kVcmCodeNone}, IdealModule());
  ASSERT_EQ(frame.Open(), 0u);
  ASSERT_EQ(frame.Run(), 0u);
  const std::vector<u16> plain = frame.map;

  const i16 face[] = {80, 50, 76, 76};  // over a corner of the card
  // The count is 3 with a single face in the array, as only the first one is read.
  ASSERT_EQ(rqKRM2_FaceInfo_Set(face, 3), 0u);
  ASSERT_EQ(frame.Run(), 0u);
  ExpectTrueDisparity(frame);
  EXPECT_NE(frame.map, plain);
  // A view onto the frame's own map, so the copies below change what is compared afterwards.
  const Plane16 map{frame.map.data(), kSmallSize.width, kSmallSize.height};
  constexpr int kReach = 4;  // of the smoothing and doubling that follow
  for (int y = face[1] - kReach; y < face[1] + face[3] + kReach; ++y) {
    const int left = face[0] - kReach;
    // Puts the plain result back over the face and a margin of 4, which is 76 + 8 = 84 pixels each
    // way. If the maps are then equal, nothing outside that area had changed.
    std::copy_n(&plain[y * map.width + left], face[2] + 2 * kReach, &map.At(left, y));
  }
  EXPECT_EQ(frame.map, plain);

  // No face is set again, so this run must match the plain one: a face counts for one run.
  ASSERT_EQ(frame.Run(), 0u);
  EXPECT_EQ(frame.map, plain);
}

TEST_F(Depth, TheConfidenceMapIsDenseAndTrustsTheRightPixelsMore) {
  Frame frame({.size = kSmallSize});
  // Set before opening, so that the engine is initialised with the confidence map switched on.
  ASSERT_EQ(rqKRM2_SetConfidenceMap(1), 0u);
  ASSERT_EQ(frame.Open(), 0u);
  ASSERT_EQ(frame.Run(), 0u);

  const std::vector<u16> truth = frame.pair.DisparityCodes();
  std::vector<int> levelsOfRight, levelsOfWrong;
  for (size_t i = 0; i < truth.size(); ++i) {
    const int level = frame.map[i] >> 13;
    // The level has to be removed first, or the values could not be compared with the true codes.
    frame.map[i] &= kDisparityBits;
    // With confidence on, each pixel gets a disparity, even where the match is poor, and the level
    // tells how far to rely on it.
    ASSERT_NE(frame.map[i], kDispNone);
    (std::abs(frame.map[i] - truth[i]) <= kOnePixel ? levelsOfRight : levelsOfWrong)
        .push_back(level);
  }
  ExpectTrueDisparity(frame);
  const auto mean = [](const std::vector<int>& levels) {
    return std::accumulate(levels.begin(), levels.end(), 0.0) / levels.size();
  };
  EXPECT_GT(mean(levelsOfRight), 5);
  EXPECT_GT(mean(levelsOfRight), mean(levelsOfWrong) + 1);
}

TEST_F(Depth, DriftIsReportedAndCorrectedTheSameOnAnyTeam) {
  Frame frame({.size = {640, 480}, .drift = {0.5, 0, 0.7}});
  ASSERT_EQ(frame.Open(), 0u);
  const i16 face[] = {200, 120, 150, 150};
  EXPECT_TRUE(SameOnAnyTeam([&] {
    // Each run uses up the face, so it is set again inside the repeated part. Otherwise later runs
    // would work without it and give another map.
    rqKRM2_FaceInfo_Set(face, 1);
    EXPECT_EQ(frame.Run(), 0u);
    return frame.map;
  }));

  f64 aboutZ = 0;
  // Only the angle about the third axis is fetched, and null is passed for the other two. Its size
  // is compared with the 0.7 of the drift, whatever its sign.
  rqDW_AngleDiff_Fetch(nullptr, nullptr, &aboutZ);
  EXPECT_NEAR(std::abs(aboutZ), 0.7, 0.05);
  EXPECT_NE(FoundLevels()[0], 0);
  ExpectTrueButForAnOffset(frame);
}

TEST_F(Depth, DriftIsCorrectedWith464ByteRecordsAndThroughACropWindow) {
  // The shot is taken by value, so the drift can be added without touching the caller's shot.
  const auto expectCorrected = [](Shot shot, CalibrationForm form) {
    const ScopedEngineReset reset;
    shot.drift = {0.5, 0, 0.7};
    Frame frame(shot);
    ASSERT_EQ(frame.Open(form), 0u);
    ASSERT_EQ(frame.Run(), 0u);
    ExpectTrueButForAnOffset(frame);
  };
  expectCorrected({.size = {640, 480}}, CalibrationForm::kBlob464);
  // The cropped case uses 512-byte records, because a crop with the 464 form is refused at
  // initialisation.
  expectCorrected({.size = {640, 360}, .crop = CentredCrop(kSensor4To3, {640, 360})},
                  CalibrationForm::kBlob512);
}

}  // namespace
}  // namespace rq::test
