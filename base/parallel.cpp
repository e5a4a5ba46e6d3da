#include "base/parallel.h"

#include <limits>
#include <mutex>
#include <vector>

namespace rq {
namespace {

// The runtime keeps one team for each thread that starts loops.
thread_local int teamStarted = 1;
thread_local int teamLimit = std::numeric_limits<int>::max();

/// Threads that do nothing but exist together.
class IdleThreads {
 public:
  explicit IdleThreads(int capacity) { threads_.reserve(capacity); }
  ~IdleThreads() {
    hold_.unlock();
    for (std::thread& thread : threads_) thread.join();
  }

  bool Add() {
    try {
      threads_.emplace_back([this] { const std::lock_guard wait(gate_); });
      return true;
    } catch (const std::system_error&) {
      return false;
    }
  }

 private:
  std::mutex gate_;
  std::unique_lock<std::mutex> hold_{gate_};
  std::vector<std::thread> threads_;
};

int CountStartableThreads(int wanted) {
  IdleThreads idle(wanted);
  int count = 0;
  while (count < wanted && idle.Add()) ++count;
  return count;
}

}  // namespace

int TeamSize() { return omp_in_parallel() ? 1 : std::min(omp_get_max_threads(), teamLimit); }

void StartTeam() {
  if (omp_in_parallel()) return;
  const int wanted = omp_get_max_threads();
  teamStarted = std::min(teamStarted, wanted);
  if (teamStarted == wanted) return;

  teamStarted += CountStartableThreads(wanted - teamStarted);
  teamLimit = teamStarted < wanted ? teamStarted : std::numeric_limits<int>::max();
  ParallelFor(0, teamStarted, [](int) {});
}

}  // namespace rq
