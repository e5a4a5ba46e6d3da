/*
 * Matches each ideal scene from its staged images and requires both disparity maps, left and
 * right, to equal the stored ones exactly.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "matching/match.h"
#include "tests/scenes/staged_scene.h"

namespace rq::test {
namespace {

TEST(Matching, GivesTheExpectedMaps) {
  for (const SceneFiles& scene : kIdealScenes) {
    SCOPED_TRACE(scene.name);
    const StagedScene staged(scene);
    const SmPlanes& planes = *Sm_Workspace_Get();
    ASSERT_EQ(Sm_Match(planes.dispLeft, planes.dispRight, planes.leftImage, planes.rightImageWide),
              kPipeOk);
    const auto equals = [&](const u16* map, const char* file) {
      const std::vector<u16> expected = scene.Read<u16>(file);
      // With both ends given, a file of the wrong length fails too instead of being read past its
      // end.
      return std::equal(expected.begin(), expected.end(), map, map + Sm_Params_Get()->pixelCount);
    };
    EXPECT_TRUE(equals(planes.dispLeft, "matched-left.u16"));
    EXPECT_TRUE(equals(planes.dispRight, "matched-right.u16"));
  }
}

}  // namespace
}  // namespace rq::test
