/*
 * Computes two penalties per pixel for one path direction in a chain: an image gives gradients
 * along the path, gradients give bands, bands give penalty pairs, and these are then adapted with
 * the image and the plateau map. Maps are flat u16 arrays viewed as `SgmPenalty`, so that struct
 * must stay two u16 without padding.
 */
#include "matching/variants/penalty_maps.h"

#include <algorithm>
#include <array>

#include "base/buffer.h"
#include "image/transpose.h"
#include "matching/sgm_penalty.h"
#include "matching/working_plane.h"

namespace rq {
namespace {

// Byte c of pixel p moves from 3p + c to c * pixelCount + p. With 10 pixels, byte 7 (pixel 2,
// plane 1) lands at 12.
Buffer<u8> PlanarCopy(const u8* interleaved) {
  const int pixels = Sm_Params_Get()->pixelCount;
  Buffer<u8> planar(Area(pixels, kColourPlanes));
  TransposeSamples<u8>({planar.data(), pixels, kColourPlanes},
                       {interleaved, kColourPlanes, pixels});
  return planar;
}

void Adapt(SgmDirection direction, SgmPenaltyMap* adapted, const u8* image,
           const SgmPenaltyMap* penalty, const u8* plateau) {
  const Buffer<u8> planar = PlanarCopy(image);
  auto* pairs = reinterpret_cast<SgmPenalty*>(adapted);
  // The adaptation works in place, so the pairs are copied first and the caller's `penalty` map
  // stays as it was.
  std::copy_n(reinterpret_cast<const SgmPenalty*>(penalty), Sm_Params_Get()->pixelCount, pairs);
  AdaptPenalties(WorkingPlane(pairs), WorkingPlane(planar.data()), direction, plateau,
                 SgmPenalty{0, 0});
}

}  // namespace

void Sm_PathGradient_Build(u8* gradient, const u8* image, u8 direction) {
  // The temporary planar copy lives only until the call returns, so no pointer into it may be
  // kept.
  Sm_PathGradient_BuildPlanar(gradient, PlanarCopy(image).data(), direction);
}

void Sm_PathGradient_BuildPlanar(u8* gradient, const u8* image, u8 direction) {
  BuildPathGradients(WorkingPlane(gradient), WorkingPlane(image), SgmDirection{direction});
}

void Sm_PenaltyMap_Build(SgmPenaltyMap* penalty, const u8* gradient) {
  // One byte per pixel is enough here; the expansion turns it into four bytes, P1 and P2.
  Buffer<u8> bands(Sm_Params_Get()->pixelCount);
  BuildPenaltyBands(WorkingPlane(bands.data()), WorkingPlane(gradient));
  ExpandPenaltyBands(reinterpret_cast<SgmPenalty*>(penalty), bands.data(), bands.size());
}

void Sm_PenaltyMap_AdaptRight(SgmPenaltyMap* adapted, const u8* image, u8 direction,
                              const SgmPenaltyMap* penalty, const u8* plateau) {
  // The position in the table is the direction's number, so the order must follow `SgmDirection`:
  // clockwise from right, with opposite directions four apart.
  constexpr std::array kWalks = {Sm_PenaltyAdapt_Right, Sm_PenaltyAdapt_DownRight,
                                 Sm_PenaltyAdapt_Down,  Sm_PenaltyAdapt_DownLeft,
                                 Sm_PenaltyAdapt_Left,  Sm_PenaltyAdapt_UpLeft,
                                 Sm_PenaltyAdapt_Up,    Sm_PenaltyAdapt_UpRight};
  // The remainder keeps the index inside the table: 9 calls the walk of direction 1.
  kWalks[direction % kWalks.size()](adapted, image, penalty, plateau);
}

void Sm_PenaltyAdapt_Right(u16* adapted, const u8* image, const u16* penalty, const u8* plateau) {
  Adapt(SgmDirection::kRight, adapted, image, penalty, plateau);
}

void Sm_PenaltyAdapt_DownRight(u16* adapted, const u8* image, const u16* penalty,
                               const u8* plateau) {
  Adapt(SgmDirection::kDownRight, adapted, image, penalty, plateau);
}

void Sm_PenaltyAdapt_Down(u16* adapted, const u8* image, const u16* penalty, const u8* plateau) {
  Adapt(SgmDirection::kDown, adapted, image, penalty, plateau);
}

void Sm_PenaltyAdapt_DownLeft(u16* adapted, const u8* image, const u16* penalty,
                              const u8* plateau) {
  Adapt(SgmDirection::kDownLeft, adapted, image, penalty, plateau);
}

void Sm_PenaltyAdapt_Left(u16* adapted, const u8* image, const u16* penalty, const u8* plateau) {
  Adapt(SgmDirection::kLeft, adapted, image, penalty, plateau);
}

void Sm_PenaltyAdapt_UpLeft(u16* adapted, const u8* image, const u16* penalty, const u8* plateau) {
  Adapt(SgmDirection::kUpLeft, adapted, image, penalty, plateau);
}

void Sm_PenaltyAdapt_Up(u16* adapted, const u8* image, const u16* penalty, const u8* plateau) {
  Adapt(SgmDirection::kUp, adapted, image, penalty, plateau);
}

void Sm_PenaltyAdapt_UpRight(u16* adapted, const u8* image, const u16* penalty, const u8* plateau) {
  Adapt(SgmDirection::kUpRight, adapted, image, penalty, plateau);
}

}  // namespace rq
