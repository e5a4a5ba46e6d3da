// Makes allocations and the start of threads fail on demand, in the program that links it.
#pragma once

#include "base/types.h"

namespace rq::test {

/// Lets `skipped` allocations succeed and fails the one after them.
void FailAllocationAfter(i64 skipped);

/// Ends that, and tells whether the allocation came.
bool AllocationFailed();

/// How many allocations there have been.
i64 TotalAllocations();

/// How many blocks the library and the test hold.
i64 LiveAllocations();

/// Lets only the next `count` threads start, or with a negative count all.
void LimitThreadStarts(i64 count);

}  // namespace rq::test
