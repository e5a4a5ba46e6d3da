// The online correction of a 1280 x 960 frame: its stages, and the whole on good and bad images.
#include <benchmark/benchmark.h>

#include <vector>

#include "selfcal/camera_refinement.h"
#include "selfcal/estimator.h"
#include "selfcal/features/grid_detection.h"
#include "selfcal/online_correction.h"
#include "tests/selfcal/rectified_shot.h"
#include "tests/selfcal/test_image.h"

namespace rq {
namespace {

using test::RectifiedShot;

RectifiedShot Aligned() { return {test::StandardScene(), {}}; }

// Same scene as Aligned, but with drift about two axes, which gives the correction something to
// find.
RectifiedShot Drifted() { return {test::StandardScene(), {.drift = {0.25, 0, 0.35}}}; }

RectifiedShot Unrelated() {
  RectifiedShot s = Aligned();
  // Only the second image is replaced. The first image and the record stay those of the aligned
  // shot, so the two views share no content.
  s.image2 = test::Texture(s.w, s.h).pixels;
  return s;
}

RectifiedShot Noise() {
  RectifiedShot s = Aligned();
  // Seeds 1 and 2 differ; with equal seeds the images would be identical and would match
  // perfectly.
  s.image1 = test::Noise(s.w, s.h, 0, 255, 1).pixels;
  s.image2 = test::Noise(s.w, s.h, 0, 255, 2).pixels;
  return s;
}

/// Many corners, and windows that all cost about the same.
RectifiedShot Stripes() {
  RectifiedShot s = Noise();
  // Values repeat as 40, 40, 200, 200. The width of 1280 is a multiple of 4, so each row starts at
  // the same phase and the stripes are vertical. The first image remains noise.
  for (size_t i = 0; i < s.image2.size(); ++i) s.image2[i] = i % 4 < 2 ? 40 : 200;
  return s;
}

// The pair only points into `s`, so the shot must outlive it.
ImagePair ImagesOf(const RectifiedShot& s) { return {s.image1.data(), s.image2.data(), s.w, s.h}; }

void Process(benchmark::State& state, RectifiedShot (*make)()) {
  // The shot is made once, before timing. The counter then keeps the result of the last iteration.
  const RectifiedShot s = make();
  Mat3 h1;
  Mat3 h2;
  u32 corrected = 0;
  for (auto _ : state) {
    corrected =
        Dw_Process(s.image1.data(), s.image2.data(), s.w, s.h, h1.data(), h2.data(), &s.record, 0);
  }
  state.counters["corrected"] = corrected;
}

void DetectCorners(benchmark::State& state) {
  const RectifiedShot s = Aligned();
  // Sized for the most corners the grid can give, because the detector gets a bare pointer and
  // reports the number through `count`.
  std::vector<FeaturePoint16> corners(kMaxGridCorners);
  u16 count = 0;
  for (auto _ : state) {
    Feat_GridDetect(corners.data(), &count, s.image1.data(), s.w, s.h, 32, 32, 32, 32, 8);
  }
  state.counters["corners"] = count;
}

void DetectAndMatch(benchmark::State& state) {
  const RectifiedShot s = Aligned();
  for (auto _ : state) state.counters["pairs"] = MatchImages(ImagesOf(s)).size();
}

void Ransac(benchmark::State& state) {
  const RectifiedShot s = Drifted();
  const std::vector<PointMatch> matched = MatchImages(ImagesOf(s));
  for (auto _ : state) {
    // KeepInliers shrinks the vector in place, so each iteration needs the full set again. Without
    // the copy, the second pass would see only inliers. The copy itself is timed.
    std::vector<PointMatch> pairs = matched;
    KeepInliers(pairs, ImagesOf(s));
    state.counters["inliers"] = pairs.size();
  }
}

void Refine(benchmark::State& state) {
  const RectifiedShot s = Drifted();
  const StereoCameras cameras(s.record);
  std::vector<PointMatch> pairs = MatchImages(ImagesOf(s));
  KeepInliers(pairs, ImagesOf(s));
  // The pairs are prepared once, in this order: matched, reduced to inliers, then transformed in
  // place by both homographies. Doing this inside the loop would transform them repeatedly.
  Dw_Pairs_Transform(cameras.h1.data(), cameras.h2.data(), pairs.size(), pairs.data());
  for (auto _ : state) {
    // Refinement updates the geometry through the pointer, so it is reset on each pass. Otherwise
    // later iterations would start from a solved state and measure less work.
    PairGeometry geometry = StartingGeometry(cameras);
    state.counters["iterations"] = Dw_Refine(pairs.size(), pairs.data(), &geometry);
  }
}

void InMilliseconds(benchmark::internal::Benchmark* benchmark) {
  benchmark->UseRealTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(Process, Aligned, Aligned)->Apply(InMilliseconds);
BENCHMARK_CAPTURE(Process, Drifted, Drifted)->Apply(InMilliseconds);
BENCHMARK_CAPTURE(Process, Unrelated, Unrelated)->Apply(InMilliseconds);
BENCHMARK_CAPTURE(Process, Noise, Noise)->Apply(InMilliseconds);
BENCHMARK_CAPTURE(Process, Stripes, Stripes)->Apply(InMilliseconds);
BENCHMARK(DetectCorners)->Apply(InMilliseconds);
BENCHMARK(DetectAndMatch)->Apply(InMilliseconds);
BENCHMARK(Ransac)->Apply(InMilliseconds);
BENCHMARK(Refine)->Apply(InMilliseconds);

}  // namespace
}  // namespace rq
