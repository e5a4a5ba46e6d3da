// The edge of the library, which no exception may cross.
#pragma once

#include <exception>

#include "base/parallel.h"
#include "rqKRM2.h"

namespace rq {

/// The code that `work()` returns. The only exceptions in the library are those of allocations
/// that fail or are too large to be tried.
template <typename Work>
u32 Guarded(const Work& work) {
  try {
    return work();
  } catch (const std::exception&) {
    return kCoreErrNoMemory;
  }
}

/// The same for work that runs parallel loops, which share one team for the whole call.
template <typename Work>
u32 GuardedOnTeam(const Work& work) {
  return Guarded([&] {
    const Team team;
    return work();
  });
}

}  // namespace rq
