#include "base/parallel.h"

#include <omp.h>

namespace rq {
namespace {

thread_local Team* teamOfThread = nullptr;
thread_local int threadIndex = 0;
thread_local bool inLoop = false;  ///< on a team's thread, or running a loop's indices

constexpr int kTicketBits = 32;

using Clock = std::chrono::steady_clock;

/// Threads wake within a few tens of microseconds of a loop's start where their cores are free.
constexpr Clock::duration kLateArrival = std::chrono::microseconds(200);
constexpr int kIndicesLeftPerMember = 3;

u64 Tickets(u32 loop, u32 left) { return u64{loop} << kTicketBits | left; }

}  // namespace

int TeamSize() { return inLoop || omp_in_parallel() ? 1 : omp_get_max_threads(); }

int ThreadIndex() { return threadIndex; }

bool InParallelLoop() { return inLoop; }

Team::Team() : serves_(teamOfThread == nullptr) {
  if (serves_) teamOfThread = this;
}

Team::~Team() {
  if (!serves_) return;
  teamOfThread = nullptr;
  dismissed_ = true;
  ++loops_;
  loops_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

Team* Team::OfThisThread() { return teamOfThread; }

void Team::Run(int begin, int end, int threads, void (*body)(void*, int), void* context) {
  StartThreads(threads - 1);
  body_ = body;
  context_ = context;
  end_ = end;
  const int count = end - begin;
  unfinished_.store(count, std::memory_order_relaxed);
  members_.store(threads, std::memory_order_relaxed);
  const u32 loop = loops_.load(std::memory_order_relaxed) + 1;
  tickets_.store(Tickets(loop, count), std::memory_order_release);
  loopBegan_.store(Clock::now().time_since_epoch().count(), std::memory_order_relaxed);
  loops_.store(loop, std::memory_order_release);
  loops_.notify_all();

  inLoop = true;
  TakeIndices(loop);
  inLoop = false;
  AwaitValue(unfinished_, [](int left) { return left == 0; });
}

void Team::StartThreads(int count) {
  threads_.reserve(count);
  while (std::ssize(threads_) < count && !startFailed_) {
    try {
      const int member = static_cast<int>(threads_.size()) + 1;
      const u32 loopsSeen = loops_.load(std::memory_order_relaxed);
      threads_.emplace_back([this, member, loopsSeen] { Serve(member, loopsSeen); });
    } catch (const std::system_error&) {
      startFailed_ = true;
    }
  }
}

void Team::Serve(int member, u32 seen) {
  threadIndex = member;
  inLoop = true;
  for (;;) {
    seen = AwaitValue(loops_, [seen](u32 loop) { return loop != seen; });
    if (dismissed_) return;
    if (member < members_.load(std::memory_order_relaxed) && !ComesTooLate()) TakeIndices(seen);
  }
}

/// A thread that wakes long after its loop began most likely shares its core with other work, and
/// may lose it again at any moment. Where the loop is nearly done, the threads that are at work
/// would end up waiting for its indices, so it leaves them the rest.
bool Team::ComesTooLate() const {
  const Clock::duration late =
      Clock::now().time_since_epoch() - Clock::duration(loopBegan_.load(std::memory_order_relaxed));
  const auto left = static_cast<u32>(tickets_.load(std::memory_order_relaxed));
  return late > kLateArrival &&
         left < static_cast<u32>(kIndicesLeftPerMember * members_.load(std::memory_order_relaxed));
}

/// Takes indices of loop `loop` while it has some to give. A thread that comes late to a loop
/// that has ended, or that a newer one replaced, takes nothing.
void Team::TakeIndices(u32 loop) {
  int done = 0;
  for (u64 tickets = tickets_.load(std::memory_order_acquire);;) {
    const u32 left = static_cast<u32>(tickets);
    if (tickets >> kTicketBits != loop || left == 0) break;
    if (!tickets_.compare_exchange_weak(tickets, tickets - 1, std::memory_order_acquire)) continue;
    body_(context_, end_ - static_cast<int>(left));
    ++done;
    tickets = tickets_.load(std::memory_order_acquire);
  }
  if (done > 0 && unfinished_.fetch_sub(done, std::memory_order_acq_rel) == done) {
    unfinished_.notify_all();
  }
}

}  // namespace rq
