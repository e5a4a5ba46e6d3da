// The planes and tables that matching and refinement share during one call, and their set-up.
#pragma once

#include <array>

#include "base/disparity.h"
#include "matching/params.h"

namespace rq {

/// How well a pixel matched: a sum of the three flags below, 0 to 7.
using MatchConfidence8 = u8;
inline constexpr MatchConfidence8 kConfidenceLowCost = 1;
inline constexpr MatchConfidence8 kConfidenceDistinct = 2;
inline constexpr MatchConfidence8 kConfidenceConsistent = 4;

/// Packed planes of `SmParams::pixelCount` samples unless noted. They start uninitialised, and are
/// null outside `Sm_Context_Init` and `Sm_Context_Release`.
struct SmPlanes {
  u8* leftImage;       ///< three planes
  u8* rightImageWide;  ///< three planes of `SmParams::pixelCountWide` samples
  u8* guideImage;      ///< three planes, or interleaved
  MatchConfidence8* matchConfidence;
  MatchConfidence8* matchConfidenceCopy;
  MatchConfidence8* confidenceValid;
  MatchConfidence8* solverConfidence;
  u16* labelsA;
  u16* labelsB;
  u16* mapScratch;
  DisparityMap16* dispWork;
  DisparityMap16* dispOut;

  // Blocks of scratch that start on a cache line, each followed by the planes that lie inside it.

  u8* blockA;    ///< 8 bytes per pixel
  u16* wtaLeft;  ///< the cost indexes of the first selection
  u16* wtaRight;
  u16* wtaLeftChecked;

  u8* blockB;     ///< 8 bytes per pixel
  u16* bestCost;  ///< from the block's second quarter on
  u16* secondCost;
  u16* blockBTail;
  u8* blockBEnd;

  u8* maskPlanes;  ///< 3 bytes per pixel
  u8* maskPlane0;
  u8* maskPlane1;
  u8* maskPlane2;

  u8* blockD;       ///< 8 bytes per pixel
  u16* sgmWtaLeft;  ///< the cost indexes of the final selection
  u16* sgmWtaRight;
  DisparityMap16* dispLeft;
  DisparityMap16* dispRight;
};

/// Turns a difference into a cost that levels off, so that outliers do not dominate.
using RobustCostTable = std::array<u16, 1024>;

struct SmWorkspace : SmPlanes {
  std::array<u8, 65536> popcountTable;  ///< the set bits of every 16-bit value
  RobustCostTable adTable;
  RobustCostTable censusTable;
  RobustCostTable auxCostTable;
};

/// The process's workspace. One run or polish at a time may use it.
SmWorkspace* Sm_Workspace_Get();

/// Resets `SmParams` for a size and a disparity range, builds the tables and allocates the planes.
/// With `halfResolution` 1 sizes and range are halved first. The range is then shortened to a
/// multiple of `kDispCountStep`. Returns what `Sm_Params_Validate` does; after a failure, or when
/// it throws `std::bad_alloc`, nothing is allocated.
u32 Sm_Context_Init(u16 width, u16 height, u16 extraWidth, u8 channelMode, i16 dispMin, i16 dispMax,
                    u8 reserved, u8 halfResolution);

/// Frees the planes, if there are any. The settings and the tables stay.
void Sm_Context_Release() noexcept;

/// Releases the workspace at the end of a scope, however that is left.
struct ScopedContextRelease {
  ScopedContextRelease() = default;
  ScopedContextRelease(const ScopedContextRelease&) = delete;
  ScopedContextRelease& operator=(const ScopedContextRelease&) = delete;
  ~ScopedContextRelease() { Sm_Context_Release(); }
};

/// Build the workspace's tables from the settings: all of them, the bit counts, the three others.
void Sm_Tables_Build();
void Sm_PopcountTable_Build();
void Sm_CostTables_Build();

/// The fused cost of a match in which everything differs as much as it can.
i16 Sm_WorstCost();

}  // namespace rq
