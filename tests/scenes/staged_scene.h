// An ideal scene in the matcher's workspace, as a run leaves it just before matching.
#pragma once

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "base/plane.h"
#include "image/resize.h"
#include "matching/workspace.h"
#include "tests/scenes/scene_files.h"

namespace rq::test {

/// While it lives the matcher is set up for the scene, and `SmWorkspace::leftImage` and
/// `SmWorkspace::rightImageWide` hold the rectified, halved images.
class StagedScene {
 public:
  explicit StagedScene(const SceneFiles& scene) {
    const int range = std::max(scene.width, scene.height) / 10;
    if (Sm_Context_Init(scene.width, scene.height, range, kColourModeBoth, 1 - range, 0, 0, 1) !=
        kPipeOk) {
      throw std::invalid_argument("the matcher refuses the scene's size");
    }
    Stage(Sm_Workspace_Get()->leftImage, scene, "main.yuv444", 0);
    Stage(Sm_Workspace_Get()->rightImageWide, scene, "second.yuv444", range);
  }

 private:
  /// Ideal cameras are rectified by a copy, in which pixel (1, 1) stands in for every pixel that
  /// lacks a neighbour to interpolate with.
  static void Stage(u8* halved, const SceneFiles& scene, const char* file, int extraColumns) {
    const std::vector<u8> samples = scene.Read<u8>(file);
    const int width = scene.width + extraColumns;
    for (int channel = 0; channel < kColourPlanes; ++channel) {
      const auto source = ConstPlane8{samples.data(), scene.width, scene.height}.Channel(channel);
      std::vector<u8> rectified(Area(width, scene.height), source.At(1, 1));
      for (int y = 0; y < scene.height - 1; ++y) {
        std::copy_n(source.Row(y), scene.width - 1, &rectified[Area(width, y)]);
      }
      const Plane8 target = Plane8{halved, width / 2, scene.height / 2}.Channel(channel);
      Img_Resize8u(target.data, rectified.data(), width, scene.height, target.width, target.height);
    }
  }

  ScopedContextRelease release_;
};

}  // namespace rq::test
