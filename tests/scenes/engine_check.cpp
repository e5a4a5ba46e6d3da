// Photographs through the whole engine.

#include <gtest/gtest.h>

#include <cstdio>

#include "engine/front.h"
#include "tests/scenes/scene_files.h"
#include "tests/support/accuracy.h"
#include "tests/support/host.h"

namespace rq::test {
namespace {

/// A pixel is bad when it is off by more than a 320th of the image's width.
int Tolerance(const SceneFiles& scene) { return 8 * scene.width / 320; }

u32 OpenFor(const SceneFiles& scene) {
  return OpenEngine(scene.Read<u8>("calibration.bin"), {scene.width, scene.height});
}

TEST(EngineScenes, IdealCamerasGiveTheExpectedMap) {
  for (const SceneFiles& scene : kIdealScenes) {
    // Declared before the engine is opened, so that its scope also ends properly when an ASSERT
    // leaves the test early.
    const ScopedEngineReset reset;
    ASSERT_EQ(OpenFor(scene), 0u);
    Eng_OnlineMode_Set(kOnlineOff);
    std::vector<u16> map(Area(scene.width, scene.height));
    ASSERT_EQ(RunPlanar(map, scene.Read<u8>("main.yuv444"), scene.Read<u8>("second.yuv444")), 0u);

    const f64 near = ShareWithinOneCode(map, scene.Read<u16>("output.u16"));
    std::printf("%s: %.3f %% within one code, bad share %.1f\n", scene.name, near,
                BadShare(map, scene.Read<u16>("truth.u16"), Tolerance(scene)));
    // Only agreement with the stored map decides; the bad share against the truth is printed for
    // information.
    EXPECT_GE(near, 99.9) << scene.name;
  }
}

TEST(EngineScenes, APhonesCamerasGiveTheTruthAlsoAfterDrifting) {
  constexpr u32 kLensCode = 247;
  const SceneFiles& scene = kPhoneScene;
  const ScopedEngineReset reset;
  ASSERT_EQ(OpenFor(scene), 0u);
  const std::vector<u16> truth = scene.Read<u16>("truth.u16");
  const std::vector<u8> main = scene.Read<u8>("main.nv21");
  // Runs the open engine once more for each call, setting the mode first, because the mode stays
  // set between runs.
  const auto mapOf = [&](const char* second, OnlineMode mode) {
    std::vector<u16> map(truth.size());
    Eng_OnlineMode_Set(mode);
    // The second image comes before the main one here, the reverse of `RunPlanar`.
    EXPECT_EQ(rqKRM2_Run(map.data(), scene.Read<u8>(second).data(), main.data(), kLensCode), 0u);
    return map;
  };
  const f64 aligned = BadShare(mapOf("second.nv21", kOnlineOff), truth, Tolerance(scene));
  const f64 drifted = BadShare(mapOf("second-drifted.nv21", kOnlineOff), truth, Tolerance(scene));
  const std::vector<u16> map = mapOf("second-drifted.nv21", kOnlineIfFlagged);
  // A correction may leave the whole map shifted, so the median shift is taken out before bad
  // pixels are counted. At a width of 1280 the tolerance is 8 * 1280 / 320 = 32 codes.
  const int offset = MedianOffset(map, truth);
  const f64 corrected = BadShare(map, truth, Tolerance(scene), offset);

  std::printf("%s: bad share %.1f; drifted %.1f; corrected %.1f, less an offset of %d codes\n",
              scene.name, aligned, drifted, corrected, offset);
  EXPECT_LE(aligned, 18);
  // Levels other than zero show that the online correction found something in the last run.
  EXPECT_NE(FoundLevels(), (std::array<i32, 4>{}));
  // The corrected map may have a bad share at most 8 points above the aligned one; the drifted
  // share is only printed.
  EXPECT_LE(corrected, aligned + 8);
}

}  // namespace
}  // namespace rq::test
