#include "refinement/solver/crew.h"

#include <algorithm>
#include <thread>

#include "base/parallel.h"

namespace rq {
namespace {

/// Most waits are shorter than a call into the system.
template <typename Condition>
void WaitUntil(const Condition& condition) {
  constexpr int kPollsPerYield = 1 << 12;
  for (u32 polls = 1; !condition(); ++polls) {
    if (polls % kPollsPerYield == 0) std::this_thread::yield();
  }
}

}  // namespace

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
  const auto start = [=](i64 member) { return static_cast<int>(member * count / members); };
  for (int member = 0; member < members; ++member) {
    shares_[member].first = start(member);
    shares_[member].size = start(member + 1) - start(member);
  }
}

void Crew::Lead(const std::function<void(Crew&)>& lead) {
  FirstException failure;
  failure.Guard([&] { lead(*this); });
  dismissed_ = true;
  failure.Rethrow();
}

void Crew::Help(int member) {
  for (i64 seen = 0;;) {
    WaitUntil([&] { return loopsBegun_ > seen || dismissed_; });
    if (dismissed_) return;
    seen = loopsBegun_;
    Work(member, seen - 1);
  }
}

void Crew::RunLoop(const LoopBody& body) {
  body_ = &body;
  unfinished_ = count_;
  Work(0, loopsBegun_++);
  WaitUntil([&] { return unfinished_ == 0; });
}

void Crew::Work(int member, i64 loop) {
  int finished = 0;
  for (size_t k = 0; k < shares_.size(); ++k) {
    Share& share = shares_[(member + k) % shares_.size()];
    const i64 takenBefore = loop * share.size;
    for (i64 ticket = share.taken; ticket < takenBefore + share.size;) {
      if (!share.taken.compare_exchange_weak(ticket, ticket + 1)) continue;
      (*body_)(share.first + static_cast<int>(ticket++ - takenBefore));
      ++finished;
    }
  }
  if (finished > 0) unfinished_ -= finished;
}

}  // namespace rq
