// Awkward sizes, hard content and aborts: every call returns, with a good map or a code.

#include <chrono>
#include <thread>

#include "engine/core.h"
#include "tests/engine/engine_fixture.h"
#include "tests/support/hard_frames.h"
#include "tests/support/random.h"
#include "tests/support/threads.h"

namespace rq::test {
namespace {

using Robustness = EngineTest;

/// Whether every value lies in the searched range or says that there is none.
bool HoldsOnlyCodes(const std::vector<u16>& map) {
  return std::all_of(map.begin(), map.end(), [](u16 word) {
    // Drops the upper three bits, so that maps made with the confidence map switched on can pass
    // the same check.
    const u16 value = word & 0x1FFF;
    return value <= 126 * 8 || value == kDispNone;
  });
}

/// Runs on noise in buffers of exactly the documented size, without and with the confidence map.
void ExpectRunAtSize(ImageSize sensor, ImageSize size, u32 code) {
  SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
  const ScopedEngineReset reset;
  ASSERT_EQ(OpenEngine(CalibrationBytes({.sensor = sensor}), size), 0u);
  u32 secondWidth = 0, secondHeight = 0;
  // The second frame can differ in size from the main one, so the engine is asked, which is
  // possible only once it is open.
  Eng_Camera1Size_Get(&secondWidth, &secondHeight);
  const auto semiPlanar = [](size_t w, size_t h) {
    // The chroma size rounds down: a 5 x 4 frame has 20 luma bytes and 2 x 2 pairs, 28 bytes in
    // all.
    return Random().Samples<u8>(w * h + w / 2 * (h / 2) * 2);
  };
  const std::vector<u8> main = semiPlanar(size.width, size.height);
  const std::vector<u8> second = semiPlanar(secondWidth, secondHeight);
  for (const u32 confidence : {0, 1}) {
    std::vector<u16> map(Area(size.width, size.height), kUntouched);
    rqKRM2_SetConfidenceMap(confidence);
    EXPECT_EQ(rqKRM2_Run(map.data(), second.data(), main.data(), 247), code);
    // A refused run must still overwrite the kUntouched values with kDispNone, so a caller never
    // finds old data in the map.
    EXPECT_TRUE(code == 0 ? HoldsOnlyCodes(map) : map == std::vector<u16>(map.size(), kDispNone));
  }
}

TEST_F(Robustness, ThinSizesGiveAMap) {
  ExpectRunAtSize(kSensor16To9, {160, 2}, 0);
  ExpectRunAtSize(kSensor16To9, {168, 6}, 0);
  ExpectRunAtSize(kSensor16To9, {2560, 10}, 0);
  ExpectRunAtSize(kSensor9To16, {8, 160}, 0);
  ExpectRunAtSize(kSensor9To16, {16, 1288}, 0);
  ExpectRunAtSize(kSensor3To4, {88, 164}, 0);  // the second image has an odd width
}

// Opening succeeds at each of these sizes; it is the run that refuses them.
TEST_F(Robustness, OtherSizesAreReported) {
  ExpectRunAtSize(kSensor4To3, {8, 6}, kEngErrBadSize);
  ExpectRunAtSize(kSensor4To3, {160, 119}, kEngErrBadSize);
  ExpectRunAtSize(kSensor4To3, {176, 132}, kEngErrBadSize);
  ExpectRunAtSize(kSensor4To3, {200, 150}, kEngErrBadSize);
  ExpectRunAtSize(kSensor16To9, {160, 1}, kEngErrBadSize);
  ExpectRunAtSize(kSensor16To9, {2720, 4}, kEngErrBadSize);
}

TEST_F(Robustness, TheLargestSizeGivesItsTrueDisparity) {
  Frame frame({.size = {2560, 1920}}, {}, WallScene(30));
  ASSERT_EQ(frame.Open(), 0u);
  ASSERT_EQ(frame.Run(), 0u);
  EXPECT_LT(BadShare(frame.map, frame.pair.DisparityCodes(), 8), 6);
}

TEST_F(Robustness, AnyContentGivesTheSameMapOnAnyTeam) {
  Frame frame({.size = kSmallSize});
  ASSERT_EQ(frame.Open(), 0u);
  const i16 face[] = {100, 60, 70, 70};
  u32 confidence = 0;
  for (const HardFrame& hard : HardFrames(frame.pair)) {
    SCOPED_TRACE(hard.name);
    // Flips before each frame, so the hard frames run in turn with and without the confidence map,
    // beginning with it.
    rqKRM2_SetConfidenceMap(confidence ^= 1);
    EXPECT_TRUE(SameOnAnyTeam([&] {
      // Set anew before each run, so that every team starts from the same face.
      rqKRM2_FaceInfo_Set(face, 1);
      EXPECT_EQ(RunPlanar(frame.map, hard.main, hard.second), 0u);
      return frame.map;
    }));
    EXPECT_TRUE(HoldsOnlyCodes(frame.map));
  }
}

TEST_F(Robustness, AMapDoesNotDependOnTheRunsBeforeIt) {
  // Each run takes the scratch of the one before it, with whatever that left there.
  Frame frame({.size = kSmallSize});
  ASSERT_EQ(frame.Open(), 0u);
  ASSERT_EQ(frame.Run(), 0u);
  const std::vector<u16> first = frame.map;
  for (const HardFrame& hard : HardFrames(frame.pair)) {
    SCOPED_TRACE(hard.name);
    ASSERT_EQ(RunPlanar(frame.map, hard.main, hard.second), 0u);
    // The same frame follows each hard one, so any difference from the first map can only come
    // from what the hard run left behind.
    ASSERT_EQ(frame.Run(), 0u);
    EXPECT_EQ(frame.map, first);
  }
}

TEST_F(Robustness, AnAbortAtAnyMomentEndsTheRunOrLetsItFinish) {
  using Clock = std::chrono::steady_clock;
  Frame frame({.size = kSmallSize});
  ASSERT_EQ(frame.Open(), 0u);
  const Clock::time_point start = Clock::now();
  ASSERT_EQ(frame.Run(), 0u);
  // Measured on this machine, so that the aborts below spread over the whole run whatever its
  // speed.
  const Clock::duration runTime = Clock::now() - start;
  const std::vector<u16> finished = frame.map;

  constexpr int kMoments = 16;
  // Seventeen delays from zero to the full run time: for a run of 80 ms, moment 4 aborts after 20
  // ms. The last ones may come too late to stop anything.
  for (int moment = 0; moment <= kMoments; ++moment) {
    std::thread aborter([=] {
      std::this_thread::sleep_for(runTime * moment / kMoments);
      rqKRM2_Abort();
    });
    const u32 code = frame.Run();
    // Joined before the engine is closed, so a late abort cannot hit the reopened one.
    aborter.join();
    const bool aborted = code == kEngErrAborted || code == kCoreErrAborted;
    // There is nothing in between: an aborted run leaves only kDispNone, a finished one the
    // complete map. A partly written map fails either way.
    EXPECT_TRUE(aborted ? frame.MapIsAll(kDispNone) : code == 0 && frame.map == finished) << code;
    // An abort that came after the end of the run may still be pending and would stop the next
    // one, so each moment starts from a newly opened engine.
    rqKRM2_Close();
    ASSERT_EQ(frame.Open(), 0u);
  }
  EXPECT_EQ(frame.Run(), 0u);
  EXPECT_EQ(frame.map, finished);
}

}  // namespace
}  // namespace rq::test
