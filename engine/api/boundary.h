// The edge of the library, which no exception may cross.
#pragma once

#include <exception>

#include "base/buffer.h"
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

/// The same for the work of a whole call: its parallel loops share one team, and its large blocks
/// of scratch are kept for the next call, which will most likely want the same.
template <typename Work>
u32 GuardedOnTeam(const Work& work) {
  return Guarded([&] {
    BlockReuse reuse;
    const Team team;
    const u32 code = work();
    reuse.Complete();
    return code;
  });
}

}  // namespace rq
