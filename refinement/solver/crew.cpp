/*
 * Runs loop after loop on one set of threads: the first to arrive leads, and the others wait for
 * loopsBegun_ to rise. RunLoop sets the body and the number of unfinished indices before it raises
 * that counter, and returns once the number is 0, so the body outlives its calls.
 */
#include "refinement/solver/crew.h"

#include <algorithm>

#include "base/parallel.h"

namespace rq {

void Crew::Run(int count, const std::function<void(Crew&)>& lead) {
  const int members = std::clamp(count, 1, TeamSize());
  Crew crew(count, members);
  std::atomic<int> arrivals = 0;
  ParallelFor(0, members, [&](int) {
    const int member = arrivals++;
    if (member == 0) {
      crew.Lead(lead);
    } else {
      crew.Help(member);
    }
  });
}

Crew::Crew(int count, int members) : count_(count), shares_(members) {
  // For 10 indices and 4 members the shares start at 0, 2, 5 and 7.
  const auto start = [=](i64 member) { return static_cast<int>(member * count / members); };
  for (int member = 0; member < members; ++member) {
    shares_[member].first = start(member);
    shares_[member].size = start(member + 1) - start(member);
  }
}

void Crew::Lead(const std::function<void(Crew&)>& lead) {
  FirstException failure;
  failure.Guard([&] { lead(*this); });
  // Set before the counter rises, so that a woken helper leaves instead of working. This also
  // happens when lead throws, or the helpers would wait forever.
  dismissed_ = true;
  ++loopsBegun_;
  loopsBegun_.notify_all();
  failure.Rethrow();
}

void Crew::Help(int member) {
  for (i64 seen = 0;;) {
    seen = AwaitValue(loopsBegun_, [seen](i64 begun) { return begun > seen; });
    if (dismissed_) return;
    Work(member, seen - 1);
  }
}

void Crew::RunLoop(const LoopBody& body) {
  body_ = &body;
  unfinished_ = count_;
  const i64 loop = loopsBegun_++;
  loopsBegun_.notify_all();
  Work(0, loop);
  AwaitValue(unfinished_, [](int left) { return left == 0; });
}

void Crew::Work(int member, i64 loop) {
  int finished = 0;
  for (size_t k = 0; k < shares_.size(); ++k) {
    Share& share = shares_[(member + k) % shares_.size()];
    // Tickets run on from loop to loop: with a size of 4, loop 2 owns tickets 8 to 11. A latecomer
    // finds 12 or more taken and never touches body_.
    const i64 takenBefore = loop * share.size;
    for (i64 ticket = share.taken; ticket < takenBefore + share.size;) {
      if (!share.taken.compare_exchange_weak(ticket, ticket + 1)) continue;
      (*body_)(share.first + static_cast<int>(ticket++ - takenBefore));
      ++finished;
    }
  }
  if (finished > 0 && unfinished_.fetch_sub(finished) == finished) unfinished_.notify_all();
}

}  // namespace rq
