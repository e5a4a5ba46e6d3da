/*
 * Times the whole matcher on four kinds of synthetic image pair, and its semi-global stage alone
 * on one of them. Each benchmark first initialises the shared matching context, then paints the
 * pair straight into the workspace, and only then enters the timed loop. That order is required,
 * because painting takes its sizes and its target planes from the context's parameters and
 * workspace. The pair is painted once, so all iterations of a run start from the same painting.
 */
#include <benchmark/benchmark.h>

#include "base/buffer.h"
#include "matching/cost_volume.h"
#include "matching/first_selection.h"
#include "matching/match.h"
#include "matching/right_view.h"
#include "matching/sgm.h"
#include "matching/volume.h"
#include "matching/workspace.h"
#include "tests/support/random.h"

namespace rq {
namespace {

enum class Content { kTexture, kFlat, kStripes, kUnrelated };

/// Fills the workspace's two images. Unless they are unrelated, they lie `kDisparity` apart.
void Paint(Content content) {
  constexpr int kDisparity = 20;
  const SmParams& params = *Sm_Params_Get();
  const Plane8 left = WorkingPlane(Sm_Workspace_Get()->leftImage);
  const Plane8 right = WorkingPlane(Sm_Workspace_Get()->rightImageWide, params.extraWidth);
  test::Random random;
  // Stripes run diagonally with a period of 4, and the last 10 columns of every 200 stay dark: at
  // y = 0, x = 0 gives 200, x = 2 gives 50, and x = 196 gives 50 although its stripe would be
  // bright.
  const auto sample = [&](int x, int y) -> u8 {
    if (content == Content::kFlat) return 128;
    if (content == Content::kStripes) return x % 200 < 190 && (x + y) % 4 < 2 ? 200 : 50;
    return content == Content::kTexture ? 100 + random.Integer(0, 30) : random.Integer(0, 255);
  };
  // The colour planes follow each other in memory, so running over three times the height paints
  // them all as one tall plane.
  for (int y = 0; y < kColourPlanes * params.height; ++y) {
    for (int x = 0; x < right.width; ++x) right.At(x, y) = sample(x, y);
    for (int x = 0; x < left.width; ++x) {
      // The right row must be complete before this copy. Left x = 100 takes right x = 120, so the
      // right plane has to be at least 20 samples wider than the left.
      left.At(x, y) = content == Content::kUnrelated ? sample(x, y) : right.At(x + kDisparity, y);
    }
  }
}

/// The matcher works at 640 x 480 with 64 disparities.
void Match(benchmark::State& state, Content content) {
  const ScopedContextRelease release;
  Sm_Context_Init(1280, 960, 128, kColourModeBoth, -127, 0, 0, 1);
  Paint(content);
  const SmPlanes& planes = *Sm_Workspace_Get();
  for (auto _ : state) {
    Sm_Match(planes.dispLeft, planes.dispRight, planes.leftImage, planes.rightImageWide);
  }
}

/// The semi-global stage alone, on the costs of a textured pair.
void Sgm(benchmark::State& state) {
  const ScopedContextRelease release;
  Sm_Context_Init(1280, 960, 128, kColourModeBoth, -127, 0, 0, 1);
  Paint(Content::kTexture);
  const SmPlanes& planes = *Sm_Workspace_Get();
  Buffer<CostVolume8> volLeft(VolumeEntries());
  Buffer<CostVolume8> volRight(VolumeEntries());
  // These three steps prepare the stage's input outside the timed loop, and their order is fixed:
  // the right view is built from the left volume, and the selection takes both. The buffers start
  // uninitialised.
  Sm_CostVolume_Build(volLeft.data(), planes.leftImage, planes.rightImageWide, nullptr);
  Sm_RightView_Build(volRight.data(), volLeft.data());
  Sm_Wta_Select(volLeft.data(), volRight.data());
  // The cost volume is built from the wide right image, while the semi-global stage gets the one
  // without the extra columns.
  const u8* right = WithoutExtraColumns(planes.rightImageWide, planes.guideImage);
  for (auto _ : state) {
    Sm_Sgm_Run(planes.dispLeft, planes.dispRight, volLeft.data(), volRight.data(), planes.leftImage,
               right);
  }
}

BENCHMARK_CAPTURE(Match, texture, Content::kTexture)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Match, flat, Content::kFlat)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Match, stripes, Content::kStripes)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Match, unrelated, Content::kUnrelated)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Sgm)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace rq
