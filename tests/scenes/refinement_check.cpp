/*
 * Matches each ideal scene and post-processes the result, which must equal the stored map pixel
 * for pixel.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "matching/match.h"
#include "refinement/postprocess/post_process.h"
#include "tests/scenes/staged_scene.h"

namespace rq::test {
namespace {

TEST(PostProcessing, GivesTheExpectedMap) {
  for (const SceneFiles& scene : kIdealScenes) {
    SCOPED_TRACE(scene.name);
    const StagedScene staged(scene);
    const SmPlanes& planes = *Sm_Workspace_Get();
    // Post-processing reads both maps that this call writes into the workspace, so matching has to
    // come first.
    Sm_Match(planes.dispLeft, planes.dispRight, planes.leftImage, planes.rightImageWide);
    ASSERT_EQ(Ref_PostProcess(planes.dispOut, planes.dispLeft, planes.dispRight, planes.leftImage),
              kPipeOk);
    const std::vector<u16> expected = scene.Read<u16>("post-processed.u16");
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), planes.dispOut,
                           planes.dispOut + Sm_Params_Get()->pixelCount));
  }
}

}  // namespace
}  // namespace rq::test
