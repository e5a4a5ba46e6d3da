// The ternary census transform (after Zabih and Woodfill 1994): a pixel is described by which of
// its neighbours are clearly brighter, clearly darker or similar.
//
// A code is 64 fields of two bits. For matching it is cut into slices of a few fields, and each
// slice has a row of bytes to itself, so that one vector holds the same slice of many pixels.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "base/plane.h"
#include "matching/lanes.h"

namespace rq {

enum class CensusWindow { k9x7, k5x5 };

/// No neighbour of either window is further away.
inline constexpr int kCensusReach = 4;

inline constexpr int kCensusFieldBits = 2;
inline constexpr u8 kCensusDarker = 1;
inline constexpr u8 kCensusBrighter = 2;

/// Arm counts the bits of a byte in one step. Elsewhere one step looks up those of half a byte.
inline constexpr int kFieldsPerSlice = HWY_ARCH_ARM ? 4 : 2;

/// The number of fields' bits in which two slices differ.
HWY_INLINE PixelVector SliceDistance(PixelVector a, PixelVector b) {
  if constexpr (kFieldsPerSlice * kCensusFieldBits == 8) {
    return hn::PopulationCount(hn::Xor(a, b));
  } else {
    alignas(16) static constexpr u8 kBits[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};
    return hn::TableLookupBytes(hn::LoadDup128(PixelTag(), kBits), hn::Xor(a, b));
  }
}

struct CensusSlice {
  int firstBit;                                       ///< its place in the whole code
  std::array<ptrdiff_t, kFieldsPerSlice> neighbours;  ///< as distances in memory from the centre
};

/// The slices of a window that can be other than 0, for a plane whose rows are `stride` apart.
std::vector<CensusSlice> CensusSlices(CensusWindow window, ptrdiff_t stride);

/// Codes `codes.width` pixels from `centres` on, one slice into each row of `codes`. A neighbour
/// that differs by at most `threshold` is similar. The window around every centre must be readable.
void CensusTransformRow(Plane8 codes, const u8* centres, std::span<const CensusSlice> slices,
                        int threshold);

}  // namespace rq
