// The engine as a host sees it: initialisation, and whole frames of every size, mode and content.

#include <benchmark/benchmark.h>

#include "tests/support/calibration_forms.h"
#include "tests/support/hard_frames.h"
#include "tests/support/host.h"

namespace rq::test {
namespace {

constexpr ImageSize kFullSize = {1280, 960};

// The defaults describe the plain 1280 x 960 frame. The registrations below override at most one
// member each, so the difference between two timings shows the cost of that one option.
struct FrameOptions {
  ImageSize size = kFullSize;
  TurnAngles drift = {};
  bool confidence = false;
  bool face = false;
};

/// Times runs on an open engine, after one that starts the team.
template <typename Run>
void TimeRuns(benchmark::State& state, ImageSize size, const Run& run) {
  const ScopedEngineReset reset;
  std::vector<u16> map(Area(size.width, size.height));
  // The order matters: `run` is reached only once the engine has opened, and 0 means success for
  // both. This first run is checked and stays untimed, while the results of the timed runs are
  // ignored.
  if (OpenEngine(CalibrationBytes({}), size) != 0 || run(map) != 0) {
    return state.SkipWithError("the engine returned a failure");
  }
  for (auto _ : state) run(map);
}

// The calibration bytes are made once, before timing. The reset object lives for one iteration, so
// its destructor runs inside the loop and is timed along with the opening.
void Initialisation(benchmark::State& state) {
  const std::vector<u8> calibration = CalibrationBytes({});
  for (auto _ : state) {
    const ScopedEngineReset reset;
    if (OpenEngine(calibration, kFullSize) != 0) state.SkipWithError("the engine did not open");
  }
}

void Frame(benchmark::State& state, const FrameOptions& options) {
  // One `shot` supplies both the rendering and the lens code passed to the engine, so the two
  // agree. Rendering happens before `TimeRuns` and is not timed, whereas the option calls in the
  // lambda are.
  const Shot shot{.size = options.size, .drift = options.drift};
  const RenderedPair pair = Render(StandardScene(), {}, shot);
  const std::vector<u8> main = pair.main.SemiPlanar(), second = pair.second.SemiPlanar();
  const i16 largestFace[] = {400, 300, 319, 319};
  TimeRuns(state, options.size, [&](std::vector<u16>& map) {
    rqKRM2_SetConfidenceMap(options.confidence);
    if (options.face) rqKRM2_FaceInfo_Set(largestFace, 1);
    return rqKRM2_Run(map.data(), second.data(), main.data(), shot.lensCode);
  });
}

void Content(benchmark::State& state) {
  // Static because the library may call this function several times, for each argument and while
  // it settles the number of iterations; the frames are rendered only on the first call.
  static const auto frames = HardFrames(Render(StandardScene(), {}, Shot{}));
  const HardFrame& frame = frames.at(state.range(0));
  state.SetLabel(frame.name);
  TimeRuns(state, kFullSize, [&](std::vector<u16>& map) {
    return RunPlanar(map, frame.main, frame.second, Shot{}.lensCode);
  });
}

void InMilliseconds(benchmark::internal::Benchmark* timed) {
  timed->UseRealTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(Initialisation)->Apply(InMilliseconds);
BENCHMARK_CAPTURE(Frame, 640x480, {.size = {640, 480}})->Apply(InMilliseconds);
BENCHMARK_CAPTURE(Frame, 1280x960, {})->Apply(InMilliseconds);
BENCHMARK_CAPTURE(Frame, drifted, {.drift = {0.25, 0, 0.35}})->Apply(InMilliseconds);
BENCHMARK_CAPTURE(Frame, confidence, {.confidence = true})->Apply(InMilliseconds);
BENCHMARK_CAPTURE(Frame, face, {.face = true})->Apply(InMilliseconds);
// `DenseRange` includes both ends, so the last index is one less than the count.
BENCHMARK(Content)->DenseRange(0, kHardFrameCount - 1)->Apply(InMilliseconds);

}  // namespace
}  // namespace rq::test
