#include "base/parallel.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "tests/support/threads.h"

namespace rq {
namespace {

TEST(Parallel, ChunksCoverEachIndexOnce) {
  for (const int threads : {1, 3, 8}) {
    const test::ScopedTeamSize team(threads);
    for (const int count : {0, 1, 7, 100}) {
      std::vector<int> visits(count);
      const auto visit = [&](int first, int last) {
        for (int i = first; i < last; ++i) ++visits.at(i - 5);
      };
      ParallelChunks(5, 5 + count, 6, visit);
      EXPECT_EQ(visits, std::vector<int>(count, 1));
    }
  }
}

TEST(Parallel, ScratchIsPrivateAlsoInsideAnotherLoop) {
  const test::ScopedTeamSize team(4);
  std::vector<int> sums(64);
  ParallelFor(0, 8, [&](int outer) {
    ThreadScratch<int> scratch(100);
    ParallelFor(8 * outer, 8 * outer + 8, [&](int i) {
      int* mine = scratch.Mine();
      std::fill_n(mine, 100, i);
      sums[i] = std::accumulate(mine, mine + 100, 0);
    });
  });
  for (int i = 0; i < 64; ++i) EXPECT_EQ(sums[i], 100 * i);
}

TEST(Parallel, ThreadsThatWaitForAnotherLeaveTheirCores) {
  const test::ScopedTeamSize size(8);
  const Team team;  // as in an exported call, which starts its threads once
  const double busy = test::CoresBusyDuring([] {
    for (int loop = 0; loop < 40; ++loop) {
      ParallelFor(0, 8, [](int i) {
        if (i == 3) test::Stall();
      });
    }
  });
  EXPECT_LT(busy, test::kCoresBusyWhileWaiting);
}

TEST(Parallel, ExceptionsSurfaceOnTheCaller) {
  EXPECT_THROW(ParallelFor(0, 50, [](int) { throw std::bad_alloc(); }), std::bad_alloc);
  SideJob job([] { throw std::bad_alloc(); });
  EXPECT_THROW(job.Join(), std::bad_alloc);
}

}  // namespace
}  // namespace rq
