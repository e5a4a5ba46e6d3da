// The modes of the front and the core that no exported call selects.

#include "engine/codes.h"
#include "engine/core.h"
#include "engine/front.h"
#include "selfcal/monitor.h"
#include "tests/engine/engine_fixture.h"

namespace rq::test {
namespace {

// Calls Eng_Rectify directly, so that the front's own state can be read between steps, which a
// finished map would not show.
class Layers : public EngineTest {
 protected:
  u32 Rectify(u32 lensCode = 247) {
    return Eng_Rectify(frame.pair.second.planar.data(), frame.pair.main.planar.data(), lensCode);
  }
  // Returns a copy, so that a later Rectify cannot change what it is compared with.
  static std::vector<u8> Padded() { return {Front().padded1.begin(), Front().padded1.end()}; }

  Frame frame{{.size = {640, 480}}};
};

TEST_F(Layers, TheOnlineModeDecidesWhetherAnAlignedPairIsCorrected) {
  ASSERT_EQ(frame.Open(), 0u);
  EXPECT_EQ(Eng_OnlineMode_Set(3), kEngErrBadOnlineMode);
  for (const OnlineMode mode : {kOnlineAlways, kOnlineIfFlagged, kOnlineOff}) {
    ASSERT_EQ(Eng_OnlineMode_Set(mode), 0u);
    ASSERT_EQ(Rectify(), 0u);
    // The pair is already aligned, so a correction is applied only where the mode forces it; the
    // flagged mode leaves the pair as it is.
    EXPECT_EQ(Eng_OnlineApplied_Get(), mode == kOnlineAlways);
  }
}

TEST_F(Layers, AForcedCorrectionWithoutFeaturesKeepsTheRecord) {
  ASSERT_EQ(frame.Open(CalibrationForm::kBlob464), 0u);
  // map.size() is the pixel count, so the fill stops before the two chroma planes.
  std::fill_n(frame.pair.second.planar.begin(), frame.map.size(), 90);  // only the luma
  Eng_OnlineMode_Set(kOnlineOff);
  ASSERT_EQ(Rectify(), 0u);
  const std::vector<u8> uncorrected = Padded();
  Eng_OnlineMode_Set(kOnlineAlways);
  ASSERT_EQ(Rectify(), 0u);
  EXPECT_FALSE(Eng_OnlineApplied_Get());
  EXPECT_EQ(Padded(), uncorrected);
}

TEST_F(Layers, ALesserRunModeOnlyChoosesTheRecord) {
  const std::vector<u8> calibration = CalibrationBytes(frame.module);
  const auto open = [&](u32 mode) {
    return Eng_Init(calibration.data(), calibration.size(), 160, 120, mode, nullptr, 0);
  };
  EXPECT_EQ(open(4), kEngErrBadRunMode);
  ASSERT_EQ(open(2), 0u);
  // One byte each: a run in this mode has to return before it reads a frame, and the map check
  // below shows that it writes nothing either.
  const u8 unread[1] = {};
  // The codes 400, 170 and -5 choose sets 0, 1 and 2, while the monitor keeps the code as given,
  // even a negative one.
  for (const auto& [lensCode, set] : {std::pair{400, 0u}, {170, 1u}, {-5, 2u}}) {
    EXPECT_EQ(Eng_Run(frame.map.data(), unread, unread, lensCode, kColourModeBoth, nullptr, 0), 0u);
    EXPECT_EQ(Core().calibSetIndex, set);
    EXPECT_EQ(MonitorState().lensPosition, lensCode);
  }
  EXPECT_TRUE(frame.MapIsAll(kUntouched));
}

TEST_F(Layers, WithoutCachedMapsARunAdaptsTheRecordItself) {
  for (const CalibrationForm form : {CalibrationForm::kBlob512, CalibrationForm::kBlob464}) {
    const ScopedEngineReset reset;
    ASSERT_EQ(frame.Open(form), 0u);
    ASSERT_EQ(Rectify(), 0u);
    const std::vector<u8> cached = Padded();

    const std::vector<u8> factory = CalibrationBytes(frame.module, form);
    std::copy(factory.begin(), factory.end(), Core().calibBlob->begin());
    // With the factory bytes back in the core's record and the maps marked stale, this Rectify can
    // neither reuse the first result's maps nor its adapted record.
    Settings().mapsStale = true;
    ASSERT_EQ(Rectify(), 0u);
    size_t far = 0;  // the map is now built from the refocused record
    for (size_t i = 0; i < cached.size(); ++i) far += std::abs(cached[i] - Front().padded1[i]) > 16;
    EXPECT_LT(far, cached.size() / 100);
  }
}

TEST_F(Layers, TheCoreSeesAnAbortExceptInCropMode) {
  ASSERT_EQ(frame.Open(), 0u);
  // The abort is raised before the call, so the code tells which layer notices it first: the core
  // at 640 x 480, the engine at 640 x 360.
  rqKRM2_Abort();
  EXPECT_EQ(Rectify(), kCoreErrAborted);
  rqKRM2_Close();
  ASSERT_EQ(OpenEngine(CalibrationBytes(frame.module), {640, 360}), 0u);
  rqKRM2_Abort();
  EXPECT_EQ(Rectify(), kEngErrAborted);
}

TEST_F(Layers, TheSecondLensCodeIsThatOfTheLastRun) {
  frame.shot.secondLensCode = 300;
  // The engine is not open, so the run fails and its result is ignored; the second lens code is
  // recorded all the same.
  frame.Run();
  u32 code = 0;
  Eng_LensCode2_Get(&code);
  EXPECT_EQ(code, 300u);
  // This call has no parameter for a second lens code, so the 300 of the earlier run must not
  // survive it.
  rqKRM2_Run(frame.map.data(), frame.pair.second.planar.data(), frame.pair.main.planar.data(), 0);
  Eng_LensCode2_Get(&code);
  EXPECT_EQ(code, u32{kVcmCodeNone});
}

}  // namespace
}  // namespace rq::test
