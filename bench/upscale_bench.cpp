// Each fixed path of the plane scalers beside the generic resampler, for the same sizes.
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "image/resize.h"
#include "image/upscale/plane_scalers.h"
#include "image/upscale/threaded_scalers.h"
#include "tests/support/random.h"

namespace rq {
namespace {

// `T` is deduced from this function pointer type, so a scaler must have exactly this signature to
// be registered.
template <typename T>
using Scaler = void (*)(T* dst, const T* src, i32 srcW, i32 srcH, i32 dstW, i32 dstH);

/// The arguments are the four sizes, and 1 for the generic resampler in place of `scale`.
template <typename T, typename Resample>
void Time(benchmark::State& state, Scaler<T> scale, Resample resample) {
  const auto size = [&](int index) { return static_cast<i32>(state.range(index)); };
  const i32 srcW = size(0), srcH = size(1), dstW = size(2), dstH = size(3);
  const std::vector<T> src = test::Random().Samples<T>(Area(srcW, srcH));
  std::vector<T> dst(Area(dstW, dstH));
  // Built once before the loop, so the generic resampler's time excludes its parameter set-up.
  const ResizeParams params = Img_ResizeParams_Build(srcW, srcH, dstW, dstH);
  for (auto _ : state) {
    if (state.range(4)) {
      // The strides equal the widths, so rows are tightly packed. The generic side stays serial
      // even beside the parallel scalers, so those pairs compare threading as well as algorithm.
      resample(dst.data(), src.data(), srcW, srcH, dstW, dstH, srcW, dstW, &params,
               Threading::kSerial);
    } else {
      scale(dst.data(), src.data(), srcW, srcH, dstW, dstH);
    }
    // Makes the compiler treat the writes to `dst` as observed, so it can't drop them.
    benchmark::ClobberMemory();
  }
}

void Register(const char* name, auto scale, auto resample,
              std::initializer_list<std::array<i64, 4>> sizes) {
  auto* family = benchmark::RegisterBenchmark(
      name, [=](benchmark::State& state) { Time(state, scale, resample); });
  family->ArgNames({"", "", "", "", "generic"})->UseRealTime()->Unit(benchmark::kMillisecond);
  for (const auto& [srcW, srcH, dstW, dstH] : sizes) {
    // Four single-value lists and {0, 1} multiply to two runs per size: the fixed path with 0,
    // then the generic resampler with 1.
    family->ArgsProduct({{srcW}, {srcH}, {dstW}, {dstH}, {0, 1}});
  }
}

// The initialiser registers everything during static initialisation, before main runs the
// benchmarks. Nothing reads the value.
[[maybe_unused]] const bool kRegistered = [] {
  // The factors are 2, 3, 4, 6, 1.5, 16/3 and 8/3, in this order.
  Register("Upscale8u", Img_Upscale8u, Img_Resample8u,
           {{640, 480, 1280, 960},
            {480, 360, 1440, 1080},
            {320, 240, 1280, 960},
            {240, 180, 1440, 1080},
            {1280, 720, 1920, 1080},
            {240, 180, 1280, 960},
            {480, 360, 1280, 960}});
  // Shares the first five sizes with the 8-bit list, then adds the factors 9/8 and 9/5.
  Register("Upscale16u", Img_Upscale16u, Img_Resample16u,
           {{640, 480, 1280, 960},
            {480, 360, 1440, 1080},
            {320, 240, 1280, 960},
            {240, 180, 1440, 1080},
            {1280, 720, 1920, 1080},
            {1280, 960, 1440, 1080},
            {800, 600, 1440, 1080}});
  // Reductions by 2, 3 and 4.
  Register("Downscale16u", Img_Downscale16u, Img_Resample16u,
           {{1280, 960, 640, 480}, {1440, 1080, 480, 360}, {1280, 960, 320, 240}});
  Register("Upscale8u4xParallel", Img_Upscale8u4xParallel, Img_Resample8u, {{320, 240, 1280, 960}});
  Register("Upscale16uParallel", Img_Upscale16uParallel, Img_Resample16u, {{640, 480, 1280, 960}});
  Register("Downscale16uParallel", Img_Downscale16uParallel, Img_Resample16u,
           {{1280, 960, 640, 480}});
  return true;
}();

}  // namespace
}  // namespace rq
