// The ternary census transform (after Zabih and Woodfill 1994): a pixel is described by which of
// its neighbours are clearly brighter, clearly darker or similar.
//
// A code is 16 bytes of four 2-bit fields. For matching, each of these slices has a row to itself,
// so that one vector holds the same slice of many pixels.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "base/plane.h"

namespace rq {

enum class CensusWindow { k9x7, k5x5 };

/// No neighbour of either window is further away.
inline constexpr int kCensusReach = 4;

inline constexpr int kCensusFieldBits = 2;
inline constexpr u8 kCensusDarker = 1;
inline constexpr u8 kCensusBrighter = 2;
inline constexpr int kFieldsPerSlice = 4;
inline constexpr int kCensusCodeBytes = 16;

struct CensusSlice {
  int byte;                                           ///< its place in the whole code
  std::array<ptrdiff_t, kFieldsPerSlice> neighbours;  ///< as distances in memory from the centre
};

/// The slices of a window that can be other than 0, for a plane whose rows are `stride` apart.
std::vector<CensusSlice> CensusSlices(CensusWindow window, ptrdiff_t stride);

/// Codes `codes.width` pixels, one slice into each row of `codes`. Their values start at `centres`,
/// and their neighbours lie around `padded`. One that differs by at most `threshold` is similar.
void CensusTransformRow(Plane8 codes, const u8* centres, const u8* padded,
                        std::span<const CensusSlice> slices, int threshold);

}  // namespace rq
