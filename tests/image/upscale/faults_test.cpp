// The three-plane resize when the system runs out of threads or of memory.

#include <gtest/gtest.h>

#include <new>
#include <vector>

#include "image/upscale/threaded_scalers.h"
#include "tests/support/fault_injection.h"
#include "tests/support/random.h"

namespace rq::test {
namespace {

class ThreePlanes : public testing::Test {
 protected:
  std::vector<u8> Resized() const {
    constexpr int kDstW = 40, kDstH = 24;
    std::vector<u8> dst(kColourPlanes * Area(kDstW, kDstH));
    Img_Resize3Planes8u(dst.data(), src.data(), kDstW, kDstH, kSrcW, kSrcH);
    return dst;
  }

  static constexpr int kSrcW = 15, kSrcH = 9;
  const std::vector<u8> src = Random().Samples<u8>(kColourPlanes * Area(kSrcW, kSrcH));
  const std::vector<u8> expected = Resized();
};

TEST_F(ThreePlanes, AWorkerThatCannotStartLeavesItsPlaneToTheCaller) {
  for (const int workers : {0, 1}) {
    LimitThreadStarts(workers);
    EXPECT_EQ(Resized(), expected) << workers;
  }
  LimitThreadStarts(-1);
}

TEST_F(ThreePlanes, ExhaustedMemoryReachesTheCallerFromAnyThread) {
  const i64 before = LiveAllocations();
  for (i64 skipped = 0;; ++skipped) {
    bool thrown = false;
    FailAllocationAfter(skipped);
    try {
      Resized();
    } catch (const std::bad_alloc&) {
      thrown = true;
    }
    ASSERT_EQ(AllocationFailed(), thrown) << "allocation " << skipped;
    ASSERT_EQ(LiveAllocations(), before) << "allocation " << skipped;
    if (!thrown) break;
  }
}

}  // namespace
}  // namespace rq::test
