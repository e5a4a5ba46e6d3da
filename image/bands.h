// How the image primitives cut a plane into pieces of work for the team.
#pragma once

#include <algorithm>

#include "base/parallel.h"

namespace rq {

/// Calls `body(first, last)` for bands of rows that cover [0, rows). A band holds enough samples
/// to be worth waking a thread for, so a small plane stays on the calling thread.
template <typename Body>
void ForEachRowBand(int rows, i64 samplesPerRow, const Body& body,
                    Threading threading = Threading::kParallel) {
  constexpr i64 kSamplesPerBand = 1 << 16;
  const i64 grain = DivideRoundingUp(kSamplesPerBand, std::max<i64>(samplesPerRow, 1));
  ParallelChunks(0, rows, static_cast<int>(grain), body, threading);
}

}  // namespace rq
