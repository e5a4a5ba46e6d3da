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
          ASSERT_EQ(visits, std::vector<int>(count, loop));
        }
        throw std::bad_alloc();
      };
      EXPECT_THROW(Crew::Run(count, lead), std::bad_alloc);
    }
  }
}

}  // namespace
}  // namespace rq
