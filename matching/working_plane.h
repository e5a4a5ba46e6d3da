// Planes of the matcher's working size, and loops over their rows.
#pragma once

#include "base/parallel.h"
#include "base/plane.h"
#include "matching/params.h"

namespace rq {

/// A packed plane of the matcher's size, or the first of several.
template <typename T>
Plane<T> WorkingPlane(T* samples, int extraColumns = 0) {
  return {samples, Sm_Params_Get()->width + extraColumns, Sm_Params_Get()->height};
}

/// Calls `body(y)` for every one of `height` rows, on the whole team.
template <typename Body>
void ForEachRow(const Body& body, int height = Sm_Params_Get()->height) {
  constexpr int kRowsPerTask = 8;
  ParallelChunks(0, height, kRowsPerTask, [&](int first, int last) {
    for (int y = first; y < last; ++y) body(y);
  });
}

}  // namespace rq
