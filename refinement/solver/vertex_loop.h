// How the solver shares its vertices among threads.
#pragma once

#include "base/parallel.h"

namespace rq {

/// The vertices that a thread takes at a time. Sums are formed per chunk, so it is part of the
/// result.
inline constexpr int kVertexGrain = 1024;

/// Calls `body(first, last)` for chunks that cover the vertices, in parallel.
template <typename Body>
void ForEachVertexChunk(u32 vertexCount, const Body& body) {
  ParallelChunks(0, static_cast<int>(vertexCount), kVertexGrain, body);
}

/// Calls `body(vertex)` for each vertex, in parallel.
template <typename Body>
void ForEachVertex(u32 vertexCount, const Body& body) {
  ForEachVertexChunk(vertexCount, [&](u32 first, u32 last) {
    for (u32 vertex = first; vertex < last; ++vertex) body(vertex);
  });
}

}  // namespace rq
