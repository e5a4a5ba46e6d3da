// Loops on the OpenMP team and side jobs on threads of their own. All of them end inside the call
// that starts them, and an exception thrown by their work surfaces on the calling thread.
//
// Every loop uses the default team: the runtime ends and restarts its threads when the team's size
// changes from one loop to the next, which costs more than a short loop takes.
#pragma once

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <system_error>
#include <thread>
#include <utility>

#include "base/arithmetic.h"
#include "base/buffer.h"

namespace rq {

/// Whether a loop is shared among the team or stays on the calling thread.
enum class Threading { kSerial, kParallel };

/// The most threads that a loop started here would run on.
int TeamSize();

/// Starts the calling thread's team, as far as the system has threads to give, and limits its loops
/// to that. The OpenMP runtime ends the process when it cannot start a thread, so this tries first.
/// It costs nothing once the team is whole. Not to be called while a `ThreadScratch` lives.
void StartTeam();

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

/// Calls `body(i)` for every i in [begin, end), in any order; threads take one index at a time.
/// Inside another parallel loop it runs on the calling thread.
template <typename Body>
void ParallelFor(int begin, int end, const Body& body, Threading threading = Threading::kParallel) {
  const int threads = threading == Threading::kParallel && end - begin > 1 ? TeamSize() : 1;
  if (threads == 1) {
    for (int i = begin; i < end; ++i) body(i);
    return;
  }
  FirstException failure;
#pragma omp parallel for schedule(dynamic) num_threads(threads)
  for (int i = begin; i < end; ++i) failure.Guard([&] { body(i); });
  failure.Rethrow();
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

/// Calls `body(first, last)` for one band of [begin, end) per thread: for work that carries state
/// from one index to the next. The result must not depend on where the bands meet.
template <typename Body>
void ParallelBands(int begin, int end, const Body& body,
                   Threading threading = Threading::kParallel) {
  const int bands = threading == Threading::kParallel ? TeamSize() : 1;
  ParallelChunks(begin, end, DivideRoundingUp(std::max(end - begin, 1), bands), body, threading);
}

/// `count` uninitialised values for each thread of the loops that its creator starts.
template <typename T>
class ThreadScratch {
 public:
  explicit ThreadScratch(size_t count)
      : pitch_(DivideRoundingUp(count, kValuesApart) * kValuesApart), values_(pitch_ * threads_) {}

  /// The calling thread's values; to be called from a loop body.
  T* Mine() { return values_.data() + (threads_ > 1 ? pitch_ * omp_get_thread_num() : 0); }

 private:
  static constexpr size_t kValuesApart = 64;  // no two threads share a cache line

  int threads_ = TeamSize();
  size_t pitch_;
  Buffer<T> values_;
};

/// Work that runs beside its creator until `Join`. When no thread can be started, the constructor
/// does the work itself. The work starts no parallel loop: each thread would get a team of its own.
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
