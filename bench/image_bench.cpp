// The image primitives on the path of a 1280 x 960 frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "base/plane.h"
#include "image/border.h"
#include "image/colour.h"
#include "image/median.h"
#include "image/resize.h"
#include "image/rotate.h"
#include "tests/support/random.h"

namespace rq {
namespace {

constexpr int kFullW = 1280;
constexpr int kFullH = 960;
constexpr int kHalfW = kFullW / 2;
constexpr int kHalfH = kFullH / 2;
constexpr size_t kFullPixels = Area(kFullW, kFullH);

/// Times `operation(dst, src)` on two buffers that each hold a full colour image.
template <typename Operation>
void Image(benchmark::State& state, const Operation& operation) {
  // Both buffers take 3 x 1,228,800 = 3,686,400 bytes, enough for the largest result here, the
  // full-size 4:4:4 image. They are filled before timing starts.
  const std::vector<u8> src = test::Random().Samples<u8>(kColourPlanes * kFullPixels);
  std::vector<u8> dst(src.size());
  for (auto _ : state) {
    operation(dst.data(), src.data());
    // Makes the compiler treat the written bytes as read, so that it cannot drop the work of an
    // iteration whose result nobody uses.
    benchmark::ClobberMemory();
  }
}

// The divisor is a template parameter so that each ratio becomes a plain function that fits
// `operation(dst, src)`. Both sides divide evenly: by 8, 1280 x 960 becomes 160 x 120.
template <int kDivisor>
void Shrink(u8* dst, const u8* src) {
  Img_Resize8u(dst, src, kFullW, kFullH, kFullW / kDivisor, kFullH / kDivisor);
}

void Unpack(u8* dst, const u8* src) {
  // The chroma is taken to start right after the full-size luma plane. In 4:2:0 it adds half as
  // many bytes again, so 1,843,200 of the source's bytes are used.
  Img_SemiPlanar420ToYuv444(dst, src, src + kFullPixels, kFullW, kFullH);
}

void ToRgbInterleaved(u8* dst, const u8* src) {
  Img_Yuv444ToRgbInterleaved(dst, src, kHalfW, kHalfH);
}

void ToRgbPlanar(u8* dst, const u8* src) { Img_Yuv444ToRgbPlanar(dst, src, kHalfW, kHalfH); }

// The last argument points 1,228,800 bytes into `dst`, well beyond the 640 x 480 = 307,200 bytes
// of the result, so the two do not overlap.
void Median(u8* dst, const u8* src) { Img_Median8u(dst, src, kHalfW, kHalfH, dst + kFullPixels); }

void Pad(u8* dst, const u8* src) {
  // The padded size has to equal the inner size plus its margins: 640 + 4 + 4 = 648 and 480 + 3 +
  // 3 = 486. Change them together.
  Img_PadMirror8u(dst, src, kHalfW + 8, kHalfH + 6, kHalfW, kHalfH, 4, 4, 3, 3);
}

void TurnHalf(u8* dst, const u8* src) { Img_Rotate8u(dst, src, kHalfW, kHalfH, kTurnHalf); }

// Only `dst` is passed, so the source is ignored. The first iteration meets the zeros that the
// vector starts with, and later ones meet what the previous iteration left.
void TurnQuarter(u8* dst, const u8*) { Img_Rotate90Cw8u(dst, kHalfW, kHalfH, 1); }

void InMilliseconds(benchmark::internal::Benchmark* benchmark) {
  // Wall-clock time, because the library's CPU time covers only the main thread by default and
  // would miss work done on the team's other threads.
  benchmark->UseRealTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(Image, SemiPlanarToPlanes, Unpack)->Apply(InMilliseconds);
BENCHMARK_CAPTURE(Image, ShrinkBy2, Shrink<2>)->Apply(InMilliseconds);
BENCHMARK_CAPTURE(Image, ShrinkBy4, Shrink<4>)->Apply(InMilliseconds);
BENCHMARK_CAPTURE(Image, ShrinkBy8, Shrink<8>)->Apply(InMilliseconds);
BENCHMARK_CAPTURE(Image, ToRgbInterleaved, ToRgbInterleaved)->Apply(InMilliseconds);
BENCHMARK_CAPTURE(Image, ToRgbPlanar, ToRgbPlanar)->Apply(InMilliseconds);
BENCHMARK_CAPTURE(Image, Median, Median)->Apply(InMilliseconds);
BENCHMARK_CAPTURE(Image, PadMirror, Pad)->Apply(InMilliseconds);
BENCHMARK_CAPTURE(Image, TurnHalf, TurnHalf)->Apply(InMilliseconds);
BENCHMARK_CAPTURE(Image, TurnQuarter, TurnQuarter)->Apply(InMilliseconds);

}  // namespace
}  // namespace rq
