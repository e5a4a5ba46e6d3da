// Plane-major cost volumes: one whole image of costs per index, where index k is the signed
// disparity `SmParams::dispMin` + k and left pixel x meets right pixel x less that disparity.
#pragma once

#include "base/buffer.h"
#include "matching/volume.h"

namespace rq {

using CostPlanes8 = u8;
using CostPlanes16 = u16;

/// A sum of costs does not fit 16 bits.
inline constexpr u32 kSmErrCostOverflow = 513;

/// Copy a volume from one layout into the other.
void Sm_Volume8_ToPlaneMajor(CostPlanes8* planes, const CostVolume8* volume);
void Sm_Volume8_ToPixelMajor(CostVolume8* volume, const CostPlanes8* planes);
void Sm_Volume16_ToPixelMajor(CostVolume16* volume, const CostPlanes16* planes);
void Volume16ToPlaneMajor(CostPlanes16* planes, const CostVolume16* volume);
Buffer<CostVolume16> PixelMajorCopy(const CostPlanes16* planes);

/// Weighted absolute colour differences of two planar images of equal width; 255 for a candidate
/// outside the right one.
void Sm_AdCostPlanes_Build(CostPlanes8* out, const u8* imageLeft, const u8* imageRight);
void Sm_AdCostPlanes_BuildAlt(CostPlanes8* out, const u8* imageLeft, const u8* imageRight);

/// The same, each plane averaged over the box of the `SmParams::costMeanRadius` settings. The right
/// image has `SmParams::extraWidth` more columns, which are not used.
void Sm_AdCostPlanes_Smooth(CostPlanes8* out, const u8* imageLeft, const u8* imageRight);

/// Census distances from the words of `Sm_CensusSerial_Transform`. Entries whose candidate lies
/// outside the right image are not written. `Wide` is for one with extra columns.
void Sm_CensusPlanes_Cost(CostPlanes8* out, const u64* wordsLeft, const u64* wordsRight);
void Sm_CensusPlanes_CostWide(CostPlanes8* out, const u64* wordsLeft, const u64* wordsRight);

/// The same from two planar images, with `SmParams::censusMaxCost` in those other entries.
void Sm_CensusPlanes_Build(CostPlanes8* out, const u8* imageLeft, const u8* imageRight);
void Sm_CensusPlanes_BuildWide(CostPlanes8* out, const u8* imageLeft, const u8* imageRight);

/// Fuses both measures with the configured weights and shifts.
void Sm_CostPlanes_Fuse16(CostPlanes16* out, const CostPlanes8* ad, const CostPlanes8* census);

/// The right view of a left one, with `SmParams::outOfRangeCost` where a pixel has no partner.
void Sm_CostPlanes_RightView16(CostPlanes16* right, const CostPlanes16* left);

/// Each pixel's sum over the first `count` planes. Returns `kPipeOk`, or stops at the first sum
/// that is too large with `kSmErrCostOverflow`.
u32 Sm_CostPlanes_SumFirst(u16* out, const CostPlanes16* cost, u8 count);

/// The smallest cost, taken as signed, of the pixel whose first cost is at `first`; 65535 when
/// there are no planes.
u16 Sm_CostPlanes_Min(const CostPlanes16* first);

}  // namespace rq
