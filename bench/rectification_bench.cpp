// The warps of one 1280 x 960 frame, and the maps that initialisation builds for them.
#include <benchmark/benchmark.h>

#include <vector>

#include "base/buffer.h"
#include "base/plane.h"
#include "rectification/back_warp.h"
#include "rectification/focus.h"
#include "rectification/map_build.h"
#include "rectification/rectify.h"
#include "tests/support/calibration_forms.h"
#include "tests/support/random.h"

namespace rq {
namespace {

constexpr u16 kWidth = 1280, kHeight = 960, kPadding = 128;
constexpr size_t kPixels = Area(kWidth, kHeight);

/// The synthetic module with its maps built and registered.
struct Rig {
  // Members are initialised before this body runs, so `record` is already filled. The order
  // matters: sizes, buffers, registration, then for each camera the rescaling before the map built
  // from it.
  Rig() {
    u32 workSize, mapSize;
    Rect_BufferSizes(&workSize, &mapSize, kWidth, kHeight, kWidth, kHeight, kWidth, kHeight,
                     kPadding, 1, true);
    work = Buffer<u8>(workSize);
    maps = Buffer<u8>(mapSize);
    // Only raw pointers are registered. The buffers stay owned by the Rig, so they must outlive
    // every call that uses the registry.
    Rect_WorkBufferSet(work.data());
    Rect_MapBufferSet(maps.data());
    for (const u32 camera : {kCamera1, kCamera2}) {
      Rect_RecordRescale512(&record, kWidth, kHeight, camera);
      Rect_MapBuild512(CachedMap(0, camera), &record, kWidth, kHeight, camera);
    }
    Rect_FocusCompensate(&record, kVcmCodeNone, test::Shot().lensCode);
  }
  // A destructor body runs before the members are destroyed, so the registry is reset while `work`
  // and `maps` are still allocated.
  ~Rig() { Rect_RegistryReset(); }

  CalibRecord512 record = test::Record512Of(test::SyntheticModule());
  Buffer<u8> work, maps;
  std::vector<u8> raw = test::Random().Samples<u8>(kColourPlanes * kPixels);
  // Copies `raw`, so it must be declared after it; the same holds for `warped` and `disparities`.
  std::vector<u8> rectified = raw;
  // Rows are 1280 + 128 = 1408 bytes wide in each plane.
  std::vector<u8> padded = std::vector<u8>(kColourPlanes * Area(kWidth + kPadding, kHeight));
  std::vector<u16> disparities = test::Random().Samples<u16>(kPixels, 0, kDispNone);
  std::vector<u16> warped = disparities;
};

template <typename Operation>
void Measure(benchmark::State& state, const Operation& operation) {
  // Each call gets a fresh Rig, built outside the loop, so a change that one benchmark makes to
  // the record can't reach the next. Operations return 0 on success.
  Rig rig;
  for (auto _ : state) {
    if (operation(rig) != 0) state.SkipWithError("the operation failed");
  }
}

void MapBuild(benchmark::State& state) {
  Measure(state, [](Rig& rig) {
    // Rebuilds into the slot that the Rig's constructor has already filled, from the record it has
    // already rescaled.
    return Rect_MapBuild512(CachedMap(0, kCamera1), &rig.record, kWidth, kHeight, kCamera1);
  });
}

/// Camera 1 is turned. Camera 2's homography is the identity, or misses it by rescaling's rounding.
void Rectify(benchmark::State& state, u32 camera, bool identity) {
  Measure(state, [=](Rig& rig) {
    // Written on each pass, within the timing, and after the Rig has built its maps from the
    // earlier homography.
    if (identity) CameraOf(rig.record, camera).rectHomography = Narrowed(kIdentity3);
    return Rect_RectifyImage(rig.rectified.data(), &rig.record, rig.raw.data(), kWidth, kHeight,
                             camera, 0, kReuse, kRebuildTransient, kPlanesAll);
  });
}

void Pad(benchmark::State& state) {
  Measure(state, [](Rig& rig) {
    // Reads both the raw image and the rectified one. The latter holds a copy of the raw noise
    // here, since no rectification has run on this Rig.
    return Rect_RectifyPadded(rig.padded.data(), &rig.record, rig.raw.data(), rig.rectified.data(),
                              kWidth, kHeight, kCamera1, 0, kPadRight, kPadding, kReuse,
                              kRebuildTransient, kPlanesAll);
  });
}

u32 WarpBack(Rig& rig, u32 rebuildMap, u32 rebuildLut) {
  return Rect_BackWarpDepth(rig.warped.data(), rig.disparities.data(), kCamera2, &rig.record,
                            kWidth, kHeight, kPadding, rebuildMap, rebuildLut);
}

void BackWarpOne(benchmark::State& state) {
  // The single warp requests both the map and the lookup table anew, so each iteration includes
  // their cost.
  Measure(state, [](Rig& rig) { return WarpBack(rig, kRebuildTransient, kRebuildTransient); });
}

void BackWarpThree(benchmark::State& state) {
  Measure(state, [](Rig& rig) {
    u32 code = WarpBack(rig, kRebuildTransient, kRebuild);
    // The two later warps reuse the map and table of the first, so the order can't change. Codes
    // are ORed, so one failure among the three makes the result nonzero.
    for (int more = 0; more < 2; ++more) code |= WarpBack(rig, kReuse, kReuse);
    return code;
  });
}

BENCHMARK(MapBuild)->UseRealTime()->Unit(benchmark::kMillisecond);
// Camera 1 is labelled Second and camera 2 Main. Real time is reported because CPU time would by
// default cover the main thread only.
BENCHMARK_CAPTURE(Rectify, Second, kCamera1, false)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Rectify, Main, kCamera2, false)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Rectify, MainIdentity, kCamera2, true)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Pad)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BackWarpOne)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BackWarpThree)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace rq
