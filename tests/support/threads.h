// Running code on a chosen number of threads.
#pragma once

#include <omp.h>

#include <chrono>
#include <ctime>
#include <thread>

namespace rq::test {

/// Sets the size of the default OpenMP team while it lives.
class ScopedTeamSize {
 public:
  explicit ScopedTeamSize(int threads) { omp_set_num_threads(threads); }
  ScopedTeamSize(const ScopedTeamSize&) = delete;
  ScopedTeamSize& operator=(const ScopedTeamSize&) = delete;
  ~ScopedTeamSize() { omp_set_num_threads(previous_); }

 private:
  int previous_ = omp_get_max_threads();
};

/// Whether `compute()` returns the same on 1, 3 and 8 threads.
template <typename Compute>
bool SameOnAnyTeam(const Compute& compute) {
  const auto on = [&](int threads) {
    const ScopedTeamSize team(threads);
    return compute();
  };
  const auto alone = on(1);
  return alone == on(3) && alone == on(8);
}

/// How many cores the process keeps busy, on average, while `work()` runs.
template <typename Work>
double CoresBusyDuring(const Work& work) {
  const auto cpuTime = [] {
    timespec time{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
    return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
  };
  const auto cpuBefore = cpuTime();
  const auto before = std::chrono::steady_clock::now();
  work();
  const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - before;
  const std::chrono::duration<double> cpu = cpuTime() - cpuBefore;
  return cpu / wall;
}

/// Keeps the calling thread off its core for a while, as a thread that the system holds back.
inline void Stall() { std::this_thread::sleep_for(std::chrono::milliseconds(2)); }

/// Threads that wait for one that is held back must keep fewer than this many cores busy.
inline constexpr double kCoresBusyWhileWaiting = 0.5;

}  // namespace rq::test
