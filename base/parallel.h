// Loops on a team of the engine's own threads and side jobs on threads of their own. All of them
// end inside the call that starts them, and an exception thrown by their work surfaces on the
// calling thread.
//
// A thread that waits sleeps after a few microseconds, so that it leaves its core to the thread it
// waits for and to the host's other work: a phone's cores are rarely all free.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "base/arithmetic.h"
#include "base/buffer.h"

namespace rq {

/// Whether a loop is shared among the team or stays on the calling thread.
enum class Threading { kSerial, kParallel };

/// The most threads that a loop started here would run on: as many as the host's OpenMP settings
/// give its own loops, and 1 inside a loop, ours or the host's.
int TeamSize();

/// The value of `value` once `ready` holds for it. Polls for a few microseconds, then sleeps until
/// the value changes: whoever changes it calls `notify_all` after.
template <typename T, typename Ready>
T AwaitValue(const std::atomic<T>& value, const Ready& ready) {
  using Clock = std::chrono::steady_clock;
  constexpr auto kPollTime = std::chrono::microseconds(20);
  constexpr int kPollsPerClockLook = 64;
  const auto load = [&] { return value.load(std::memory_order_acquire); };
  T seen = load();
  if (ready(seen)) return seen;
  for (const auto pollUntil = Clock::now() + kPollTime; Clock::now() < pollUntil;) {
    for (int poll = 0; poll < kPollsPerClockLook; ++poll) {
      if (ready(seen = load())) return seen;
    }
  }
  while (!ready(seen)) {
    value.wait(seen, std::memory_order_acquire);
    seen = load();
  }
  return seen;
}

/// Keeps the first exception that any of several threads throws.
class FirstException {
 public:
  template <typename Work>
  void Guard(Work&& work) noexcept {
    try {
      work();
    } catch (...) {
      if (!taken_.exchange(true)) exception_ = std::current_exception();
    }
  }

  /// Throws what was kept, if anything. The threads must have ended.
  void Rethrow() {
    if (exception_) std::rethrow_exception(std::exchange(exception_, nullptr));
  }

 private:
  std::atomic<bool> taken_ = false;
  std::exception_ptr exception_;
};

/// The threads that share the loops of one call. While a team lives, the loops that its creator
/// starts run on it: its threads start with the first of them, sleep between loops and end with
/// the team. A thread that cannot start leaves its share to the others. Without a team, each loop
/// starts and ends threads of its own. A team made while another serves the thread does nothing.
class Team {
 public:
  Team();
  Team(const Team&) = delete;
  Team& operator=(const Team&) = delete;
  ~Team();

  /// The team that serves the calling thread, or null.
  static Team* OfThisThread();

  /// Calls `body(context, i)`, which must not throw, for every i in [begin, end) on up to `threads`
  /// threads, one index at a time. Throws only when memory for a thread runs out.
  void Run(int begin, int end, int threads, void (*body)(void*, int), void* context);

 private:
  void StartThreads(int count);
  /// Runs on a thread of the team, which has seen `seen` loops begin.
  void Serve(int member, u32 seen);
  bool ComesTooLate() const;
  void TakeIndices(u32 loop);

  bool serves_;  ///< false where another team serves the thread
  std::vector<std::thread> threads_;
  bool startFailed_ = false;
  void (*body_)(void*, int) = nullptr;
  void* context_ = nullptr;
  int end_ = 0;
  std::atomic<int> members_ = 0;  ///< threads of the team that take part in the loop
  std::atomic<u64> tickets_ = 0;  ///< the loop's number, and how many indices it has left to give
  std::atomic<u32> loops_ = 0;    ///< loops begun; a change wakes the threads
  std::atomic<std::chrono::steady_clock::rep> loopBegan_ = 0;  ///< when the last loop began
  std::atomic<bool> dismissed_ = false;
  alignas(64) std::atomic<int> unfinished_ = 0;
};

/// Calls `body(i)` for every i in [begin, end), in any order; threads take one index at a time.
/// Inside another parallel loop it runs on the calling thread.
template <typename Body>
void ParallelFor(int begin, int end, const Body& body, Threading threading = Threading::kParallel) {
  const int threads = threading == Threading::kParallel && end - begin > 1 ? TeamSize() : 1;
  if (threads == 1) {
    for (int i = begin; i < end; ++i) body(i);
    return;
  }
  struct Context {
    const Body& body;
    FirstException failure;
  } context{body, {}};
  const auto guarded = [](void* opaque, int i) {
    auto& shared = *static_cast<Context*>(opaque);
    shared.failure.Guard([&] { shared.body(i); });
  };
  if (Team* team = Team::OfThisThread()) {
    team->Run(begin, end, threads, guarded, &context);
  } else {
    Team().Run(begin, end, threads, guarded, &context);
  }
  context.failure.Rethrow();
}

/// Calls `body(first, last)` for consecutive ranges of `grain` indices that cover [begin, end).
/// The ranges do not depend on the number of threads.
template <typename Body>
void ParallelChunks(int begin, int end, int grain, const Body& body,
                    Threading threading = Threading::kParallel) {
  const auto chunk = [&](int index) {
    const int first = begin + index * grain;
    body(first, first + std::min(grain, end - first));
  };
  ParallelFor(0, DivideRoundingUp(std::max(end - begin, 0), grain), chunk, threading);
}

/// Whether the calling thread runs indices of a loop that the team shares.
bool InParallelLoop();

/// The calling thread's place in the loop that it works on: 0 for the thread that started it.
int ThreadIndex();

/// `count` uninitialised values for each thread of the loops that its creator starts.
template <typename T>
class ThreadScratch {
 public:
  explicit ThreadScratch(size_t count)
      : pitch_(DivideRoundingUp(count, kValuesApart) * kValuesApart), values_(pitch_ * threads_) {}

  /// The calling thread's values; to be called from a loop body.
  T* Mine() { return values_.data() + (threads_ > 1 ? pitch_ * ThreadIndex() : 0); }

 private:
  static constexpr size_t kValuesApart = 64;  // no two threads share a cache line

  int threads_ = TeamSize();
  size_t pitch_;
  Buffer<T> values_;
};

/// Work that runs beside its creator until `Join`. When no thread can be started, the constructor
/// does the work itself. The work starts no parallel loop.
class SideJob {
 public:
  template <typename Work>
  explicit SideJob(const Work& work) {
    const auto guarded = [this, work] { failure_.Guard(work); };
    try {
      thread_ = std::thread(guarded);
    } catch (const std::system_error&) {
      guarded();
    }
  }
  SideJob(const SideJob&) = delete;
  SideJob& operator=(const SideJob&) = delete;
  ~SideJob() { Wait(); }

  /// Waits for the work and throws what it threw.
  void Join() {
    Wait();
    failure_.Rethrow();
  }

 private:
  void Wait() {
    if (thread_.joinable()) thread_.join();
  }

  FirstException failure_;
  std::thread thread_;
};

}  // namespace rq
