/*
 * Checks how a matching context is set up: which sizes and disparity ranges are accepted, what the
 * parameters and lookup tables hold afterwards, and which fault validation reports. The state is
 * shared by the whole process and reached through getters, so ScopedContextRelease or a Matcher
 * brackets each test. SetUpRun derives a range from the frame size, and Sm_Context_Init then fits
 * it.
 */
#include "matching/workspace.h"

#include <bit>

#include "tests/matching/matcher_setup.h"

namespace rq::test {
namespace {

u32 SetUpRun(int width, int height, bool extraColumns = true) {
  // Halving and cutting to a multiple of 8 follow: width 1000 gives -99 to 0, halved -49 to 0,
  // which is 50 values and ends as 48.
  const int range = std::max(width, height) / 10;
  return Sm_Context_Init(width, height, extraColumns ? range : 0, kColourModeBoth, 1 - range, 0, 0,
                         1);
}

TEST(Workspace, AcceptsOnlySizesWhoseRangeFits) {
  const struct {
    int width;
    bool extraColumns;
    u32 result;
    int count;
  } cases[] = {{640, true, kPipeOk, 32},
               {1299, true, kPipeOk, 64},
               {2560, true, kPipeOk, 128},
               {1000, true, kSmErrExtraWidth, 48},
               {2720, true, kSmErrRangeTooLarge, 136},
               {1000, false, kPipeOk, 48},
               {150, false, kPipeOk, 8}};
  const ScopedContextRelease release;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    EXPECT_EQ(SetUpRun(c.width, 16, c.extraColumns), c.result);
    EXPECT_EQ(Sm_Params_Get()->dispCount, c.count);
    EXPECT_EQ(Sm_Params_Get()->dispMin, 1 - c.count);
    // A refused size leaves no images, even right after an accepted one, while the fitted range
    // stays readable.
    EXPECT_EQ(Sm_Workspace_Get()->leftImage != nullptr, c.result == kPipeOk);
  }
  // Width 149 gives -13 to 0, halved -6 to 0; these 7 values are fewer than 8, so nothing remains.
  EXPECT_EQ(SetUpRun(149, 16, false), kSmErrRangeOrder);
}

TEST(Workspace, RefusesTheWholeSixteenBitRange) {
  const ScopedContextRelease release;
  for (const u8 halfResolution : {0, 2}) {
    // The range has 65536 values, which a 16-bit count would hold as 0.
    EXPECT_EQ(Sm_Context_Init(64, 48, 0, kColourModeBoth, -32768, 32767, 0, halfResolution),
              kSmErrRangeTooLarge);
    EXPECT_EQ(Sm_Workspace_Get()->leftImage, nullptr);
    EXPECT_EQ(Sm_Workspace_Get()->blockD, nullptr);
  }
}

TEST(Workspace, FullResolutionKeepsSizesAndPositiveRangesTurnTheDirection) {
  const ScopedContextRelease release;
  ASSERT_EQ(Sm_Context_Init(400, 300, 0, kColourModeLuma, 0, 18, 0, 0), kPipeOk);
  const SmParams& params = *Sm_Params_Peek();
  EXPECT_EQ(params.pixelCount, 120000u);
  // The 19 values from 0 to 18 are cut to 16.
  EXPECT_EQ(params.dispMax, 15);
  EXPECT_EQ(params.dispDirection, 1);
  EXPECT_EQ(params.subpixelScale, 8);
  EXPECT_EQ(params.backgroundAreaMax, 2000u);
}

TEST(Workspace, EverySetUpRestoresSettingsAndTables) {
  const ScopedContextRelease release;
  const SmParams& params = *Sm_Params_Get();
  const SmWorkspace& tables = *Sm_Workspace_Get();
  for (const auto& [width, window] : {std::pair{598, 25}, std::pair{600, 63}}) {
    // Spoils a setting that the next set-up has to restore.
    Sm_Params_Get()->adLambda = 1;
    ASSERT_EQ(SetUpRun(width, 16, false), kPipeOk);
    EXPECT_EQ(params.censusWidth * params.censusHeight, window);
    EXPECT_EQ(tables.censusTable[2 * window], 56445);
    EXPECT_EQ(tables.adTable[255], 64065);
    EXPECT_EQ(tables.adTable[1023], 65279);
    EXPECT_EQ(params.outOfRangeCost, 236);
  }
  for (u32 i = 0; i < 65536; ++i) ASSERT_EQ(tables.popcountTable[i], std::popcount(i));
  Sm_Params_Get()->auxTermWeight = 64;
  // This is (56445 + 4004 + 7055) / 256 = 263, so the result is not capped at a byte. Without the
  // last term it is the 236 above.
  EXPECT_EQ(Sm_WorstCost(), (56445 + 64065 / 16 + 56445 / 8) / 256);
}

TEST(Workspace, ValidationReportsTheFirstFault) {
  const Matcher m({8, 8, 8});
  // Faults pile up and none is undone, so each new one must be found before all those set earlier;
  // the order of these steps is the reverse of the order of the checks.
  m.params.outlierSupportScale = 0;
  EXPECT_EQ(Sm_Params_Validate(), kSmErrOutlierScale);
  m.params.channelWeight2 = 44;
  EXPECT_EQ(Sm_Params_Validate(), kSmErrWeights);
  m.params.censusSmoothHeight = 3;
  EXPECT_EQ(Sm_Params_Validate(), kSmErrCensusSmooth);
  m.params.censusWidth = 13;
  EXPECT_EQ(Sm_Params_Validate(), kSmErrCensusArea);
  m.params.censusHeight = 6;
  EXPECT_EQ(Sm_Params_Validate(), kSmErrCensusEven);
  m.params.dispMax = m.params.extraWidth = 1;
  EXPECT_EQ(Sm_Params_Validate(), kSmErrRangeAndExtra);
}

}  // namespace
}  // namespace rq::test
