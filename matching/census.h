// The ternary census transform (after Zabih and Woodfill 1994): a pixel is described by which of
// its neighbours are clearly brighter, clearly darker or similar.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "base/plane.h"

namespace rq {

/// A window reaches this far from its centre.
struct CensusWindow {
  int radiusX;
  int radiusY;
};

inline constexpr CensusWindow kCensus9x7{4, 3};
inline constexpr CensusWindow kCensus5x5{2, 2};

/// The neighbours that share a byte, from its highest bit down, as distances in memory from the
/// centre. A bit that is left over gets the centre itself, which is always similar.
inline constexpr int kNeighboursPerGroup = 8;
using CensusGroup = std::array<ptrdiff_t, kNeighboursPerGroup>;

/// All neighbours of a window, in a plane whose rows are `stride` apart.
std::vector<CensusGroup> CensusGroups(CensusWindow window, ptrdiff_t stride);

/// The codes of a row of pixels. Each byte of a code has a row of `bytes` to itself, so that one
/// vector holds the same byte of many pixels.
struct CensusRow {
  Plane8 bytes;

  static constexpr int BytesPerCode(int groups) { return 1 + 2 * groups; }
  int Groups() const { return bytes.height / 2; }

  /// How many neighbours are not similar, and which of a group are brighter and darker.
  u8* SetBits() const { return bytes.Row(0); }
  u8* Brighter(int group) const { return bytes.Row(1 + 2 * group); }
  u8* Darker(int group) const { return bytes.Row(2 + 2 * group); }
};

/// Codes a row of pixels. Their values start at `centres`, and their neighbours lie around
/// `padded`. One that differs by at most `threshold` is similar.
void CensusTransformRow(CensusRow codes, const u8* centres, const u8* padded,
                        std::span<const CensusGroup> groups, int threshold);

}  // namespace rq
