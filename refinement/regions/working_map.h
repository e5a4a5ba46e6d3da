// Maps of the matcher's working size: loops over them, and their codes.
#pragma once

#include <bit>
#include <vector>

#include "base/disparity.h"
#include "base/simd.h"
#include "matching/working_plane.h"

namespace rq {

/// The codes from 0 to `kDispNone`. Larger ones occur with wide ranges and in the host's maps.
inline constexpr int kCodeCount = kDispNone + 1;

/// Rows that a thread takes at a time when they share a result or scratch.
inline constexpr int kSharedRows = 16;

/// The `WorkingPlane` whose sample (x, y) is at `sample`.
template <typename T>
Plane<T> WorkingPlaneAround(T* sample, int x, int y) {
  return WorkingPlane(sample - Area(Sm_Params_Get()->width, y) - x);
}

/// The sum of `part(first, last)` over ranges of rows that cover a working plane, on the team.
template <typename Sum, typename Part>
Sum SumOverRows(const Part& part) {
  const int height = Sm_Params_Get()->height;
  std::vector<Sum> parts(DivideRoundingUp(height, kSharedRows));
  ParallelChunks(0, height, kSharedRows,
                 [&](int first, int last) { parts[first / kSharedRows] = part(first, last); });
  Sum sum{};
  for (const Sum& each : parts) sum += each;
  return sum;
}

/// Calls `body(x)` for the `kDispNone` pixels of row `y`, from left to right.
template <typename Body>
void ForEachHole(ConstPlane16 map, int y, const Body& body) {
  ForEachVector<u16>(map.width, [&](auto d, int x) {
    u64 holes = 0;
    hn::StoreMaskBits(d, hn::Eq(hn::LoadU(d, &map.At(x, y)), hn::Set(d, kDispNone)),
                      reinterpret_cast<u8*>(&holes));
    for (; holes != 0; holes &= holes - 1) body(x + std::countr_zero(holes));
  });
}

/// Sets `out[i] = rule(in[i]...)` for `count` samples, on the team. `out` may be an input.
template <typename Out, typename Rule, typename... In>
void MapSamples(Out* out, size_t count, const Rule& rule, const In*... in) {
  constexpr int kGrain = 1 << 14;
  ParallelChunks(0, static_cast<int>(count), kGrain, [=](int first, int last) {
    // Byte stores could alias the captures, which would keep the loop from vectorising.
    [first, last, rule](Out* to, const In*... from) {
      for (int i = first; i < last; ++i) to[i] = static_cast<Out>(rule(from[i]...));
    }(out, in...);
  });
}

/// Copies a working plane; the two may be one.
template <typename T>
void CopyMap(T* out, const T* in) {
  if (out == in) return;
  MapSamples(
      out, Sm_Params_Get()->pixelCount, [](T value) { return value; }, in);
}

/// Which of the two invalid codes an operation means. Any other value means `kDispFill` alone.
enum : u8 { kInvalidNone = 0, kInvalidNoneOrFill = 1, kInvalidFill = 2 };

constexpr bool IsInvalidCode(DisparityMap16 value, u8 mode) {
  const bool noneMeant = mode <= kInvalidNoneOrFill;
  const bool fillMeant = mode != kInvalidNone;
  return (noneMeant & (value == kDispNone)) | (fillMeant & (value == kDispFill));
}

/// Sets `a` to `kDispNone` wherever `b` holds an invalid code of `mode`. They may be one map.
void Ref_InvalidCodes_Fold(DisparityMap16* a, const DisparityMap16* b, u8 mode);

/// Turns the matcher's cost indexes into disparity magnitudes; `kDispNone` stays. The values are
/// whole indexes when `unitMode` is 1, else sub-pixel codes. `dst` may be `src`.
void Ref_Disparity_Orient(DisparityMap16* dst, const DisparityMap16* src, u16 width, u16 height,
                          u8 unitMode);

/// Copies `confidence` into `out`, with 0 wherever `map` is `kDispNone`.
void Ref_Confidence_ClearInvalid(u8* out, const u8* confidence, const DisparityMap16* map);

}  // namespace rq
