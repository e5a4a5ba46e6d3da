// Cross-based support regions (Zhang, Lu and Lafruit 2009). Each pixel has four arms over the
// neighbours of its own colour; its region is the horizontal arms of the pixels on its vertical
// ones.
#pragma once

#include "refinement/regions/colour_match.h"

namespace rq {

/// Two opposite arms. Each counts the pixel itself, so 1 means no neighbour.
struct ArmPair {
  int before;  ///< left or up
  int after;   ///< right or down

  /// The pixels that the two cover.
  int Span() const { return before + after - 1; }
};

/// The low byte is the left or the up arm. The high byte is left + right - 2 in a horizontal map
/// and the down arm in a vertical one.
using CrossArmPacked16 = u16;

struct CrossArmRecord {
  u16 left;
  u16 right;
  u16 up;
  u16 down;
  u16 rowNeighbours;  ///< left + right - 2

  static CrossArmRecord Of(ArmPair horizontal, ArmPair vertical) {
    return {static_cast<u16>(horizontal.before), static_cast<u16>(horizontal.after),
            static_cast<u16>(vertical.before), static_cast<u16>(vertical.after),
            static_cast<u16>(horizontal.Span() - 1)};
  }

  bool operator==(const CrossArmRecord&) const = default;
};

/// Reads the arms of pixel `i` from a pair of packed maps.
struct PackedArms {
  const CrossArmPacked16* vertical;
  const CrossArmPacked16* horizontal;

  ArmPair Horizontal(size_t i) const {
    const int left = horizontal[i] & 0xFF;
    return {left, (horizontal[i] >> 8) + 2 - left};
  }
  ArmPair Vertical(size_t i) const { return {vertical[i] & 0xFF, vertical[i] >> 8}; }
};

/// Reads the arms of pixel `i` from an array of records.
struct RecordArms {
  const CrossArmRecord* records;

  ArmPair Horizontal(size_t i) const { return {records[i].left, records[i].right}; }
  ArmPair Vertical(size_t i) const { return {records[i].up, records[i].down}; }
};

/// What an arm may cover, with the chroma planes held to their own threshold or to the luma's.
ColourTolerance ArmTolerance(bool chromaThreshold);

/// The arms of every pixel of a planar `guide` of the working size, which `width` and `height`
/// must be. `SmParams::crossArmMaxH` is at most 127 and `SmParams::crossArmMaxV` at most 254.
void Ref_CrossArms_Build(CrossArmPacked16* vertArms, CrossArmPacked16* horizArms, const u8* guide,
                         u16 width, u16 height);

/// The same as records. `mode` is 1 for the second camera's image and 0 for the main one's.
void Ref_CrossRecord_Build(CrossArmRecord* records, const u8* guide, u8 mode);

}  // namespace rq
