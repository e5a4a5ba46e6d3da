#include <benchmark/benchmark.h>

#include "matching/match.h"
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
  const auto sample = [&](int x, int y) -> u8 {
    if (content == Content::kFlat) return 128;
    if (content == Content::kStripes) return x % 200 < 190 && (x + y) % 4 < 2 ? 200 : 50;
    return content == Content::kTexture ? 100 + random.Integer(0, 30) : random.Integer(0, 255);
  };
  for (int y = 0; y < kColourPlanes * params.height; ++y) {
    for (int x = 0; x < right.width; ++x) right.At(x, y) = sample(x, y);
    for (int x = 0; x < left.width; ++x) {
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

BENCHMARK_CAPTURE(Match, texture, Content::kTexture)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Match, flat, Content::kFlat)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Match, stripes, Content::kStripes)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Match, unrelated, Content::kUnrelated)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace rq
