// Opening, closing and steering the engine, and the calls that it refuses.

#include <string>

#include "engine/state.h"
#include "rectification/registry.h"
#include "tests/engine/engine_fixture.h"

namespace rq::test {
namespace {

// Each test gets a new frame and calibration of the smallest size, so a map written by one test
// cannot satisfy another.
class Control : public EngineTest {
 protected:
  Frame frame{{.size = kSmallestSize}};
  std::vector<u8> calibration = CalibrationBytes(frame.module);
};

TEST_F(Control, ReportsItsVersion) {
  std::string text(256, '#');
  EXPECT_EQ(rqKRM2_VersionInfo_Get(text.data(), 255), kEngErrBufferSmall);
  // The fill character shows that a refused call writes nothing, not even a terminator.
  EXPECT_EQ(text[0], '#');
  EXPECT_EQ(rqKRM2_VersionInfo_Get(nullptr, 256), kEngErrNullPointer);
  EXPECT_EQ(rqKRM2_VersionInfo_Get(text.data(), 256), 0u);
  EXPECT_STREQ(text.c_str(), "LIB-v2.18.67 API-v1.60");
}

TEST_F(Control, KeepsOnlyAValidLayout) {
  const std::vector<u8> dump = CalibrationBytes(frame.module, CalibrationForm::kFixedDump512);
  u32 layout = 0;
  EXPECT_EQ(rqKRM2_CameraLayout_Get(nullptr), kEngErrNullArg);
  EXPECT_EQ(rqKRM2_CameraLayout_Set(2), 0u);
  EXPECT_EQ(rqKRM2_CameraLayout_Set(0), kCoreErrBadLayout);
  // The last argument is a layout too. The invalid 5 does not make the call fail, and the layout
  // set earlier stays.
  EXPECT_EQ(rqKRM2_Init_v2(dump.data(), dump.size(), 160, 120, 5), 0u);
  EXPECT_EQ(rqKRM2_CameraLayout_Get(&layout), 0u);
  EXPECT_EQ(layout, 2u);
}

// The cases fail at different depths, from the size checks through reading the calibration to
// building from its record. After each one the engine must refuse to run and hold no map buffer,
// and at the end a good initialisation must still work.
TEST_F(Control, AFailedInitialisationLeavesTheEngineClosed) {
  auto tableless = Record512Of(frame.module);
  // A record without distortion entries passes the header checks and is refused only later, with
  // the record error.
  tableless.camera2.distortionCount = 0;
  std::vector<u8> unusable(sizeof tableless);
  StoreRecord(unusable.data(), tableless);

  const struct {
    std::vector<u8> calibration;
    ImageSize size;
    u32 code;
  } cases[] = {
      {calibration, {100, 75}, kEngErrBadWidth},
      {calibration, {0, 120}, kEngErrBadSize},
      {calibration, {160, -1}, kEngErrBadSize},
      {calibration, {65536, 49152}, kEngErrBadSize},
      {calibration, {8000, 6000}, kEngErrBadSize},  // its maps would take more than 4 GiB
      {calibration, {120, 160}, kCoreErrBadAspect},
      {CalibrationBytes(frame.module, CalibrationForm::kBlob464),
       {160, 90},
       kCoreErrCropUnsupported},
      {{}, kSmallestSize, kCalErrNoInput},
      {std::vector<u8>(1500), kSmallestSize, kCalErrSize},
      {std::vector<u8>(1547), kSmallestSize, kCoreErrBadAspect},
      {unusable, kSmallestSize, kCalErrRecord},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    EXPECT_EQ(OpenEngine(c.calibration, c.size), c.code);
    EXPECT_EQ(frame.Run(), kEngErrNotInit);
    // A buffer left here would mean that the failed initialisation had kept memory.
    EXPECT_EQ(RectRegistry().mapBuffer, nullptr);
  }
  EXPECT_TRUE(frame.MapIsAll(kUntouched));
  EXPECT_EQ(frame.Open(), 0u);
  EXPECT_EQ(frame.Run(), 0u);
}

TEST_F(Control, AnOpenEngineIsNotInitialisedAgain) {
  ASSERT_EQ(frame.Open(), 0u);
  // The order of checks shows here: a bad width is reported before the open engine is, but the
  // open engine before a size of zero.
  EXPECT_EQ(OpenEngine(calibration, {100, 75}), kEngErrBadWidth);
  EXPECT_EQ(OpenEngine(calibration, {0, 0}), kEngErrAlreadyInit);
  EXPECT_EQ(frame.Run(), 0u);
  EXPECT_EQ(rqKRM2_Close(), 0u);
  EXPECT_EQ(RectRegistry().workBuffer, nullptr);
  // Closing a closed engine succeeds and does nothing more.
  EXPECT_EQ(rqKRM2_Close(), 0u);
}

TEST_F(Control, ARefusedRunTouchesNothing) {
  u16* const out = frame.map.data();
  // One byte is far less than an image, so a call that read its input before checking the state
  // would run past the end.
  const u8 tooShort[1] = {};
  EXPECT_EQ(rqKRM2_Run(nullptr, tooShort, tooShort, 0), kEngErrNullArg);
  EXPECT_EQ(rqKRM2_Run(out, tooShort, tooShort, 0), kEngErrNotInit);
  EXPECT_EQ(rqKRM2_Run_YCC444(out, tooShort, tooShort, 0), kEngErrNotInit);

  ASSERT_EQ(frame.Open(), 0u);
  const u8* const image = frame.pair.main.planar.data();
  const InputImageDesc good = PlanarImage(frame.pair.main.planar);
  const InputImageDesc unknown = PlanarImage(frame.pair.main.planar, 0xF04);
  // A planar YUV 4:4:4 image needs all three planes, so one missing plane counts as a null
  // argument.
  const InputImageDesc withoutCr{kFmtYuv444Planar, {}, {image, image, nullptr}};
  EXPECT_EQ(rqKRM2_Run(out, nullptr, image, 0), kEngErrNullArg);
  EXPECT_EQ(rqKRM2_Run_YOnly(out, nullptr, image, 0, 0), kEngErrNullArg);
  EXPECT_EQ(rqKRM2_Run_YCC444(out, image, nullptr, 0), kEngErrNullArg);
  EXPECT_EQ(rqKRM2_DepthGen(out, &good, nullptr, 0, 0), kEngErrNullArg);
  EXPECT_EQ(rqKRM2_DepthGen(out, &withoutCr, &good, 0, 0), kEngErrNullArg);
  EXPECT_EQ(rqKRM2_DepthGen(out, &good, &unknown, 0, 0), kEngErrBadFormat);

  // Stands in for a run in progress on another thread.
  ApiState().busy = true;
  EXPECT_EQ(frame.Run(), kEngErrBusy);
  EXPECT_EQ(rqKRM2_Run_YCC444(out, image, image, 0), kEngErrBusy);
  // Clears the flag for the end of the test and shows that the refused calls had left it set,
  // since it belongs to the run in progress.
  EXPECT_TRUE(ApiState().busy.exchange(false));
  EXPECT_TRUE(frame.MapIsAll(kUntouched));
}

// An aborted run still fills the map, with the code for no disparity, and still uses up the
// waiting face. Running again does not clear the abort, only closing and opening does.
TEST_F(Control, AnAbortLastsUntilTheNextInitialisation) {
  const i16 face[] = {20, 20, 30, 30};
  ASSERT_EQ(frame.Open(), 0u);
  ASSERT_EQ(rqKRM2_FaceInfo_Set(face, 1), 0u);
  EXPECT_EQ(rqKRM2_Abort(), 0u);
  EXPECT_EQ(frame.Run(), kEngErrAborted);
  EXPECT_TRUE(frame.MapIsAll(kDispNone));
  EXPECT_EQ(ApiState().faceCount, 0u);
  EXPECT_EQ(frame.Run(), kEngErrAborted);

  rqKRM2_Close();
  ASSERT_EQ(frame.Open(), 0u);
  EXPECT_EQ(frame.Run(), 0u);
}

TEST_F(Control, ChecksTheFaceAgainstTheImage) {
  ASSERT_EQ(frame.Open(), 0u);
  // The rows come in pairs around each limit. One side may be at most twice the other, so 38 by 19
  // passes and 39 by 19 does not. Position plus size must stay below the image size: 129 + 30 =
  // 159 passes and 160 does not. An empty face is accepted.
  const struct {
    std::array<i16, 4> rect;
    bool accepted;
  } cases[] = {{{10, 10, 0, 0}, true},    {{10, 10, 38, 19}, true},   {{10, 10, 39, 19}, false},
               {{10, 10, 19, 39}, false}, {{10, 10, 39, 39}, true},   {{10, 10, 40, 39}, false},
               {{129, 89, 30, 30}, true}, {{130, 89, 30, 30}, false}, {{129, 90, 30, 30}, false},
               {{-1, 10, 30, 30}, false}, {{50, 50, -8, -8}, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    // The count is 1000 but the array holds one face, so only the first may be read.
    EXPECT_EQ(rqKRM2_FaceInfo_Set(c.rect.data(), 1000), c.accepted ? 0u : kEngErrBadFaceRect);
    // A refused face must not spoil the run that follows.
    EXPECT_EQ(frame.Run(), 0u);
  }
  EXPECT_EQ(rqKRM2_FaceInfo_Set(cases[0].rect.data(), 0), kEngErrNoFace);
  EXPECT_EQ(rqKRM2_FaceInfo_Set(nullptr, 1), kEngErrNullArg);
}

// A face set before closing is kept for the next opening at the same size. Opening at another size
// drops it, since a face at 240, 160 lies outside the smallest image.
TEST_F(Control, AFaceWaitsOnlyForItsOwnSize) {
  const i16 face[] = {240, 160, 70, 70};
  ASSERT_EQ(OpenEngine(calibration, kSmallSize), 0u);
  ASSERT_EQ(rqKRM2_FaceInfo_Set(face, 1), 0u);
  rqKRM2_Close();
  ASSERT_EQ(OpenEngine(calibration, kSmallSize), 0u);
  EXPECT_EQ(ApiState().faceCount, 1u);
  rqKRM2_Close();
  ASSERT_EQ(frame.Open(), 0u);
  EXPECT_EQ(ApiState().faceCount, 0u);
}

}  // namespace
}  // namespace rq::test
