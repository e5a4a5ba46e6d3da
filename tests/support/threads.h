// Running code on a chosen number of threads.
#pragma once

#include <omp.h>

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

}  // namespace rq::test
