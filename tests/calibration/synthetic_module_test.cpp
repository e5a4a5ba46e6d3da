// The synthetic module and its renderer are the ground truth of other tests.
#include "tests/support/synthetic_module.h"

#include <gtest/gtest.h>

#include "tests/support/renderer.h"
#include "tests/support/threads.h"

namespace rq::test {
namespace {

TEST(SyntheticModule, ProjectsByTheThinLensAndItsDistortion) {
  // At code 300 the lens stands 3.6 mm from the sensor. A slope of 7/9 then gives the corner's
  // height of 2.8 mm, or 2500 pixels, which the lens stretches by 1.5 percent.
  const CameraView view = MainView({}, {.size = kSensor4To3, .lensCode = 300});
  const ImagePoint pixel = view.Project({0.8 * 70, 0.6 * 70, 90});
  EXPECT_NEAR(pixel.x, 1999.5 + 12 + 2030, 1e-6);
  EXPECT_NEAR(pixel.y, 1499.5 - 8 + 1522.5, 1e-6);
}

TEST(SyntheticModule, RaysUndoTheProjection) {
  const Shot shot = {{1280, 720}, 200, 300, {0.3, 0, 0.4}, CentredCrop(kSensor4To3, {1280, 720})};
  EXPECT_EQ(SecondView({}, shot).size(), (ImageSize{1280, 960}));
  for (const CameraView& view : {MainView({}, shot), SecondView({}, shot)}) {
    const ImagePoint pixel = view.Project(view.PointAt({3, 700}, 40));
    EXPECT_NEAR(pixel.x, 3, 1e-5);
    EXPECT_NEAR(pixel.y, 700, 1e-5);
  }
}

TEST(Renderer, BothCamerasSeeOneSurfaceAtTheTrueDisparity) {
  constexpr int kDisparity = 6;
  const SyntheticModule module = IdealModule();
  const Shot shot = {{64, 48}, kVcmCodeNone};
  const Scene wall = WallScene(TrueDisparity(module, shot, 1) / kDisparity);
  const RenderedPair pair = Render(wall, module, shot);
  EXPECT_EQ(pair.DisparityCodes(), std::vector<u16>(Area(64, 48), 8 * kDisparity));

  int changes = 0;
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x + kDisparity < 64; ++x) {
      ASSERT_NEAR(pair.main.Luma().At(x, y), pair.second.Luma().At(x + kDisparity, y), 1);
      changes += pair.main.Luma().At(x, y) != pair.second.Luma().At(x, y);
    }
  }
  EXPECT_GT(changes, 64 * 48 / 2);
}

TEST(Renderer, SemiPlanarImagesHaveTheRedDifferenceFirst) {
  const RenderedImage image = {2, 2, {1, 2, 3, 4, 10, 10, 11, 11, 20, 20, 20, 21}};
  EXPECT_EQ(image.SemiPlanar(), (std::vector<u8>{1, 2, 3, 4, 20, 11}));
}

TEST(Renderer, GivesTheSameImagesOnAnyTeam) {
  EXPECT_TRUE(SameOnAnyTeam([] { return Render(StandardScene(), {}, {{64, 48}}).second.planar; }));
}

}  // namespace
}  // namespace rq::test
