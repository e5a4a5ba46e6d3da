// The solver and the output stages at 640 x 480, the matcher's size for a 1280 x 960 frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "image/colour.h"
#include "matching/workspace.h"
#include "refinement/output/confidence_map.h"
#include "refinement/output/face_refine.h"
#include "refinement/output/resample.h"
#include "refinement/solver/disparity_refine.h"
#include "tests/support/random.h"
#include "tests/support/renderer.h"

namespace rq {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr size_t kPixels = Area(kWidth, kHeight);

struct SolverInput {
  std::vector<u8> guide;
  std::vector<u16> map;
  std::vector<u8> confidence;
};

const SolverInput& Photograph() {
  static const SolverInput input = [] {
    const test::RenderedPair pair =
        test::Render(test::StandardScene(), test::IdealModule(), {.size = {kWidth, kHeight}});
    return SolverInput{pair.main.planar, pair.DisparityCodes(),
                       test::Random().Samples<u8>(kPixels, 0, 7)};
  }();
  return input;
}

/// The argument is the span of a guide of noise, or 0 for the photograph. Faint noise gives the
/// grid the most edges, and full noise the most vertices.
void Solver(benchmark::State& state) {
  SolverInput input = Photograph();
  if (state.range(0) > 0)
    input.guide = test::Random().Samples<u8>(3 * kPixels, 255 - state.range(0), 255);
  for (auto _ : state) {
    input.map = Photograph().map;
    Fbs_DisparityRefine(input.guide.data(), nullptr, input.map.data(), input.confidence.data(),
                        kWidth, kHeight, {8, 8}, 11, {32, 25}, 1e-5);
  }
}

/// The largest face that the engine accepts, with a third of its rows holes.
void Face(benchmark::State& state) {
  const ScopedContextRelease release;
  Sm_Context_Init(2 * kWidth, 2 * kHeight, 0, kColourModeBoth, -127, 0, 0, 1);
  SolverInput input = Photograph();
  std::vector<u16> checked = input.map;
  for (int y = 0; y < kHeight; y += 30)
    std::fill_n(&checked[Area(kWidth, y)], 10 * kWidth, kDispNone);
  for (auto _ : state) {
    Ref_FaceRect_Refine(input.map.data(), checked.data(), input.confidence.data(),
                        input.guide.data(), nullptr, {240, 160, 159, 159});
  }
}

void Upsample(benchmark::State& state) {
  const u16* map = Photograph().map.data();
  std::vector<u16> out(4 * kPixels);
  for (auto _ : state) Ref_Upsample2x16u(out.data(), map, kWidth, kHeight, kDispNone);
}

/// With a copy in place of the warp.
void ConfidenceMap(benchmark::State& state) {
  const u16* map = Photograph().map.data();
  std::vector<u8> rgb(3 * kPixels);
  Img_Yuv444ToRgbInterleaved(rgb.data(), Photograph().guide.data(), kWidth, kHeight);
  std::vector<u16> out(4 * kPixels);
  const auto copy = [](u16* dst, const u16* src) { std::copy_n(src, 4 * kPixels, dst); };
  for (auto _ : state)
    Ref_ConfidenceMap_Build(out.data(), map, map, rgb.data(), kWidth, kHeight, copy);
}

BENCHMARK(Solver)->ArgName("noise")->Arg(0)->Arg(39)->Arg(255)->UseRealTime()->Unit(
    benchmark::kMillisecond);
BENCHMARK(Face)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Upsample)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ConfidenceMap)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace rq
