/*
 * Checks that a Crew completes a loop before its leader goes on, that an exception from the leader
 * leaves Crew::Run, and that waiting threads do not keep their cores busy.
 */
#include "refinement/solver/crew.h"

#include <gtest/gtest.h>

#include <new>
#include <vector>

#include "tests/support/threads.h"

namespace rq {
namespace {

TEST(Crew, FinishesEachLoopBeforeTheNextAndPassesOnWhatItsLeaderThrows) {
  constexpr int kLoops = 300;
  for (const int threads : {1, 3, 8}) {
    const test::ScopedTeamSize team(threads);
    for (const int count : {0, 2, 37}) {
      std::vector<int> visits(count);
      const auto lead = [&](Crew& crew) {
        for (int loop = 1; loop <= kLoops; ++loop) {
          crew.ForEach([&](int i) { ++visits[i]; });
          // Compared right after the loop, so an index that was skipped, repeated or still running
          // would show up as a wrong count.
          ASSERT_EQ(visits, std::vector<int>(count, loop));
        }
        throw std::bad_alloc();
      };
      EXPECT_THROW(Crew::Run(count, lead), std::bad_alloc);
    }
  }
}

TEST(Crew, ThreadsThatWaitForALoopLeaveTheirCores) {
  const test::ScopedTeamSize team(8);
  const double busy = test::CoresBusyDuring([] {
    Crew::Run(8, [](Crew& crew) {
      for (int loop = 0; loop < 40; ++loop) {
        test::Stall();  // the leader between two loops
        // Index 5 stalls, so the threads that have finished their share have to wait for it.
        crew.ForEach([](int i) {
          if (i == 5) test::Stall();
        });
      }
    });
  });
  EXPECT_LT(busy, test::kCoresBusyWhileWaiting);
}

}  // namespace
}  // namespace rq
