// The penalties of one direction as a whole map, step by step.
//
// An `SgmPenaltyMap` holds P1 and then P2 for each pixel. Images have three bytes per pixel, unless
// the name says planar. `direction` is an `SgmDirection`.
#pragma once

#include "base/types.h"

namespace rq {

using SgmPenaltyMap = u16;

/// `BuildPathGradients` into a packed plane.
void Sm_PathGradient_Build(u8* gradient, const u8* image, u8 direction);
void Sm_PathGradient_BuildPlanar(u8* gradient, const u8* image, u8 direction);

/// The penalties of each gradient's band.
void Sm_PenaltyMap_Build(SgmPenaltyMap* penalty, const u8* gradient);

/// `AdaptPenalties` from one map into another, for any direction and for each of them.
void Sm_PenaltyMap_AdaptRight(SgmPenaltyMap* adapted, const u8* image, u8 direction,
                              const SgmPenaltyMap* penalty, const u8* plateau);
void Sm_PenaltyAdapt_Right(u16* adapted, const u8* image, const u16* penalty, const u8* plateau);
void Sm_PenaltyAdapt_DownRight(u16* adapted, const u8* image, const u16* penalty,
                               const u8* plateau);
void Sm_PenaltyAdapt_Down(u16* adapted, const u8* image, const u16* penalty, const u8* plateau);
void Sm_PenaltyAdapt_DownLeft(u16* adapted, const u8* image, const u16* penalty, const u8* plateau);
void Sm_PenaltyAdapt_Left(u16* adapted, const u8* image, const u16* penalty, const u8* plateau);
void Sm_PenaltyAdapt_UpLeft(u16* adapted, const u8* image, const u16* penalty, const u8* plateau);
void Sm_PenaltyAdapt_Up(u16* adapted, const u8* image, const u16* penalty, const u8* plateau);
void Sm_PenaltyAdapt_UpRight(u16* adapted, const u8* image, const u16* penalty, const u8* plateau);

}  // namespace rq
