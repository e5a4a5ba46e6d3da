// Which penalties apply where: a change of disparity is cheap where the colour changes too.
// All images here are the first of three consecutive planes.
#pragma once

#include "base/plane.h"
#include "matching/sgm_direction.h"

namespace rq {

/// A pixel's penalties in one byte. The first four are bands of growing colour difference.
enum PenaltyBand : u8 { kBandFlat, kBandWeak, kBandStrong, kBandEdge, kBandFree, kPenaltyBands };

/// Writes the configured penalties of `count` bands.
void ExpandPenaltyBands(SgmPenalty* penalties, const u8* bands, size_t count);

/// Each pixel's largest difference from its predecessor in any plane, chroma counting twice;
/// 255 without a predecessor.
void BuildPathGradients(Plane8 gradients, ConstPlane8 image, SgmDirection direction);

/// Turns gradients into `PenaltyBand`s, in place if need be. The image's outer ring is flat.
void BuildPenaltyBands(Plane8 bands, ConstPlane8 gradients);

/// What the plateau rule knows of a right-view pixel. An `SgmPlateauMap` has one per pixel.
struct SgmPlateau {
  u8 runStart;  ///< the costs are all equal from this index to the last
  u8 winner;    ///< the index of the first selection
};

/// Fill an `SgmPlateauMap` from the right view's costs and first winners.
void Sm_PlateauMap_Build(u8* plateau, const u8* cost, const u16* wtaRight, u32 rowEntries,
                         u16 width, u16 height, u16 dispCount);
void Sm_PlateauMap_Build16(u8* plateau, const u16* cost, const u16* wtaRight, u32 rowEntries,
                           u16 width, u16 height, u16 dispCount);

/// Adapts the right view's penalties in place. The census window smears an edge, so a pixel just
/// behind one takes the penalties of the pixel at the edge. On paths that travel left, a pixel
/// whose plateau starts at its predecessor's winner is `free`; `plateau` may be null for no such
/// rule. The last row and column stay. `T` is a `PenaltyBand`'s u8 or an `SgmPenalty`.
template <typename T>
void AdaptPenalties(Plane<T> penalties, ConstPlane8 image, SgmDirection direction,
                    const u8* plateau, T free);

}  // namespace rq
