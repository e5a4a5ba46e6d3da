// Post-processing at 640 x 480, the matcher's size for a 1280 x 960 frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "matching/match.h"
#include "matching/workspace.h"
#include "refinement/postprocess/post_process.h"
#include "refinement/regions/vote_fill.h"
#include "tests/support/random.h"
#include "tests/support/renderer.h"

namespace rq {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
// Disparity range at matching size. It is doubled to 128 for the full frame, and it is also the
// zero padding appended to each row of the wide right image.
constexpr int kRange = 64;

enum class Content { kScene, kUnrelated, kNoise, kFlat };

// The static pair is rendered on the first call and then shared. Callers fetch it before their
// timed loops, so rendering is never measured.
const test::RenderedPair& Pair() {
  static const test::RenderedPair pair =
      test::Render(test::StandardScene(), test::IdealModule(), {.size = {kWidth, kHeight}});
  return pair;
}

void SetUpMatcher() {
  // Takes full-frame values, so sizes and range are doubled: 1280 x 960, a range of 128 and a
  // lowest disparity of 1 - 128 = -127.
  Sm_Context_Init(2 * kWidth, 2 * kHeight, 2 * kRange, kColourModeBoth, 1 - 2 * kRange, 0, 0, 1);
}

/// Leaves the workspace as matching does.
void Match(Content content) {
  std::vector<u8> main = Pair().main.planar;
  std::vector<u8> second = Pair().second.planar;
  // Reverses only the first plane, which turns it by 180 degrees. The other planes keep their
  // order.
  if (content == Content::kUnrelated)
    std::reverse(second.begin(), second.begin() + kWidth * kHeight);
  if (content == Content::kNoise || content == Content::kFlat) {
    // For kFlat the sample range collapses to 0..0, so both images are entirely zero. For noise,
    // the different seeds keep the two images unrelated.
    const int brightest = content == Content::kNoise ? 255 : 0;
    main = test::Random(1).Samples<u8>(main.size(), 0, brightest);
    second = test::Random(2).Samples<u8>(second.size(), 0, brightest);
  }
  const SmPlanes& planes = *Sm_Workspace_Get();
  std::copy(main.begin(), main.end(), planes.leftImage);
  u8* wide = planes.rightImageWide;
  for (int y = 0; y < kColourPlanes * kHeight; ++y) {
    // Each step returns the end of what it wrote, so `wide` advances by 640 + 64 = 704 bytes a row
    // through all the stacked planes.
    wide = std::fill_n(std::copy_n(&second[Area(kWidth, y)], kWidth, wide), kRange, 0);
  }
  Sm_Match(planes.dispLeft, planes.dispRight, planes.leftImage, planes.rightImageWide);
}

void PostProcess(benchmark::State& state, Content content) {
  const ScopedContextRelease release;
  SetUpMatcher();
  // Matching runs once, ahead of the loop, so only the post-processing is timed.
  Match(content);
  const SmPlanes& planes = *Sm_Workspace_Get();
  for (auto _ : state) {
    Ref_PostProcess(planes.dispOut, planes.dispLeft, planes.dispRight, planes.leftImage);
  }
  // Holes are counted in dispWork, not dispOut, after the last iteration. 30720 of the 307200
  // pixels would report 10.
  const auto holes = std::count(planes.dispWork, planes.dispWork + kWidth * kHeight, kDispNone);
  state.counters["holes%"] = 100.0 * holes / (kWidth * kHeight);
}

/// With the brightest parts of the image saturated.
void HdrHoleFill(benchmark::State& state) {
  const ScopedContextRelease release;
  SetUpMatcher();
  const std::vector<u8>& guide = Pair().main.planar;
  std::vector<u8> mask = guide;
  // Works on a copy, so the guide keeps its values. 160 itself stays, and 161 becomes 255.
  std::replace_if(
      mask.begin(), mask.end(), [](u8 luma) { return luma > 160; }, 255);
  std::vector<u16> map = Pair().DisparityCodes();
  std::vector<u16> out(map.size());
  for (auto _ : state) Ref_HdrHoleFill(out.data(), map.data(), mask.data(), guide.data());
}

void InRealTime(benchmark::internal::Benchmark* run) {
  run->UseRealTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(PostProcess, scene, Content::kScene)->Apply(InRealTime);
BENCHMARK_CAPTURE(PostProcess, unrelated, Content::kUnrelated)->Apply(InRealTime);
BENCHMARK_CAPTURE(PostProcess, noise, Content::kNoise)->Apply(InRealTime);
BENCHMARK_CAPTURE(PostProcess, flat, Content::kFlat)->Apply(InRealTime);
BENCHMARK(HdrHoleFill)->Apply(InRealTime);

}  // namespace
}  // namespace rq
