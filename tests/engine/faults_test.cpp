// The engine when the system runs out of memory or of threads.

#include <algorithm>

#include "base/parallel.h"
#include "tests/engine/engine_fixture.h"
#include "tests/support/fault_injection.h"
#include "tests/support/threads.h"

namespace rq::test {
namespace {

/// A stretch of a call's allocations that only repeat earlier ones, of which a sample is enough.
struct Repeats {
  static constexpr i64 kStride = 61;

  i64 After(i64 allocation) const {
    return allocation >= first && allocation + kStride <= end ? allocation + kStride
                                                              : allocation + 1;
  }

  i64 first = 0;
  i64 end = 0;
};

class Faults : public EngineTest {
 protected:
  /// Fails each allocation of `call` in turn. `afterFailure` checks what the failure left.
  template <typename Call, typename Check>
  static void FailEachAllocation(const Call& call, const Check& afterFailure,
                                 Repeats repeats = {}) {
    const i64 before = LiveAllocations();
    for (i64 skipped = 0;; skipped = repeats.After(skipped)) {
      FailAllocationAfter(skipped);
      const u32 code = call();
      if (!AllocationFailed()) {
        EXPECT_EQ(code, 0u);
        EXPECT_GT(skipped, 0);
        return;
      }
      ASSERT_EQ(code, kCoreErrNoMemory) << "allocation " << skipped;
      ASSERT_EQ(LiveAllocations(), before) << "allocation " << skipped;
      afterFailure();
    }
  }

  /// The same for a run, whose map must come out as if nothing had happened.
  template <typename Run>
  static void FailEachAllocationOfRun(const Frame& frame, const Run& run) {
    ASSERT_EQ(run(), 0u);
    const std::vector<u16> expected = frame.map;
    FailEachAllocation(run, [&] { ASSERT_TRUE(frame.MapIsAll(kDispNone)); });
    EXPECT_EQ(frame.map, expected);
  }

  ScopedTeamSize team{2};
  Frame frame{{.size = kSmallestSize}};
  std::vector<u8> calibration = CalibrationBytes(frame.module);
};

TEST_F(Faults, OfMemoryInAnInitialisation) {
  for (const ImageSize size : {kSmallestSize, ImageSize{160, 90}}) {
    const ScopedEngineReset reset;
    FailEachAllocation([&] { return OpenEngine(calibration, size); },
                       [&] { ASSERT_EQ(frame.Run(), kEngErrNotInit); });
  }
}

TEST_F(Faults, OfMemoryInARun) {
  ASSERT_EQ(frame.Open(), 0u);
  FailEachAllocationOfRun(frame, [&] { return frame.Run(); });
}

TEST_F(Faults, OfMemoryInARunWithFaceAndConfidence) {
  ASSERT_EQ(frame.Open(CalibrationForm::kBlob464), 0u);
  rqKRM2_SetConfidenceMap(1);
  const i16 face[] = {40, 30, 38, 38};
  FailEachAllocationOfRun(frame, [&] {
    rqKRM2_FaceInfo_Set(face, 1);
    return frame.Run();
  });
}

TEST_F(Faults, OfMemoryInAnOnlineCorrection) {
  // A size that gives no map ends the run after the correction, which keeps the test short.
  Frame drifted({.size = {240, 180}, .drift = {0.6, 0, 1}});
  ASSERT_EQ(drifted.Open(), 0u);
  const auto run = [&] {
    const u32 code = drifted.Run();
    return code == kEngErrBadSize ? 0 : code;
  };
  ASSERT_EQ(run(), 0u);
  const i64 before = TotalAllocations();
  ASSERT_EQ(run(), 0u);
  // Each iteration of the least-squares solver allocates like its first ones.
  const Repeats laterIterations = {.first = 150, .end = TotalAllocations() - before - 40};
  FailEachAllocation(
      run, [] {}, laterIterations);
  f64 aboutZ = 0;
  rqDW_AngleDiff_Fetch(nullptr, nullptr, &aboutZ);
  EXPECT_NEAR(std::abs(aboutZ), 1, 0.1);
}

TEST_F(Faults, OfMemoryInThePolishesAndDownscalers) {
  ASSERT_EQ(frame.Open(), 0u);
  std::vector<i16> mapA(frame.map.size(), 50), mapB(frame.map.size(), 200);
  std::fill_n(mapB.begin() + 5000, 500, kDispNone);
  const InputImageDesc image = PlanarImage(frame.pair.main.planar);
  u16* const out = frame.map.data();
  FailEachAllocation(
      [&] { return rqKRM2_DepthPolishForHDR(out, mapA.data(), mapB.data(), &image, &image); },
      [] {});
  std::fill_n(out, 1000, kDispNone);
  FailEachAllocation([&] { return rqKRM2_HolelessPolish(out, 160, 120); }, [] {});
  u8* const bytes = frame.pair.second.planar.data();
  FailEachAllocation(
      [&] { return rqKRM2_Jovtation_Down(bytes, frame.pair.main.planar.data(), 160, 120, 3, 3); },
      [] {});
}

TEST_F(Faults, OfThreadsLeaveTheWorkToTheCaller) {
  ASSERT_EQ(frame.Open(), 0u);
  ASSERT_EQ(frame.Run(), 0u);
  const std::vector<u16> expected = frame.map;
  rqKRM2_Close();

  const ScopedTeamSize wanted(8);
  for (const int starts : {0, 3}) {
    LimitThreadStarts(starts);
    EXPECT_EQ(frame.Open(), 0u);
    std::fill(frame.map.begin(), frame.map.end(), 0);
    EXPECT_EQ(frame.Run(), 0u);
    EXPECT_EQ(frame.map, expected) << starts;
    rqKRM2_Close();
  }
  LimitThreadStarts(0);
  bool done = false;
  SideJob([&] { done = true; }).Join();
  EXPECT_TRUE(done);
  LimitThreadStarts(-1);
}

TEST_F(Faults, NothingPilesUpOverManyCycles) {
  const i64 closed = LiveAllocations();
  for (int cycle = 0; cycle < 200; ++cycle) {
    ASSERT_EQ(OpenEngine(calibration, kSmallestSize), 0u);
    ASSERT_EQ(frame.Run(), 0u);
    const i64 afterRun = LiveAllocations();  // with the scratch kept for the next run
    ASSERT_EQ(frame.Run(), 0u);
    ASSERT_EQ(LiveAllocations(), afterRun);
    rqKRM2_Close();
    ASSERT_EQ(LiveAllocations(), closed);
  }
}

}  // namespace
}  // namespace rq::test
