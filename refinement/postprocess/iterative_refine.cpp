#include "refinement/postprocess/iterative_refine.h"

#include <cmath>

#include "refinement/postprocess/background_fill.h"
#include "refinement/postprocess/edge_median.h"
#include "refinement/postprocess/speckles.h"
#include "refinement/regions/vote_fill.h"

namespace rq {
namespace {

/// The confidence of a pixel that is the fraction `depth` of the way from a band's inner edge to
/// the border.
u8 FadedConfidence(u8 level, f32 depth) {
  constexpr f32 kFullFade = 7;
  constexpr f32 kInnerFloor = 3;
  return std::max(static_cast<int>(kInnerFloor * (1 - depth)),
                  static_cast<int>(std::fma(-kFullFade, depth, static_cast<f32>(level))));
}

/// Within one disparity range of the side borders a pixel's match may lie outside the other image.
void RampConfidence(u8* __restrict out, const u8* in, const u16* map, int width, int range) {
  const f32 perColumn = 1 / static_cast<f32>(range);
  const int leftEnd = std::min(range + 1, width);
  const int rightStart = std::max(width - range, leftEnd);
  for (int x = 0; x < leftEnd; ++x) out[x] = FadedConfidence(in[x], (range - x) * perColumn);
  for (int x = leftEnd; x < rightStart; ++x) out[x] = std::max(in[x], kConfidenceTrusted);
  for (int x = rightStart; x < width; ++x) {
    out[x] = FadedConfidence(in[x], (x - (width - range - 1)) * perColumn);
  }
  for (int x = 0; x < width; ++x) out[x] = map[x] == kDispNone ? 0 : out[x];
}

}  // namespace

void Ref_IterativeRefine(DisparityMap16* out, u8* conf, const DisparityMap16* disp,
                         const u8* confIn, const CrossArmPacked16* vertArms,
                         const CrossArmPacked16* horizArms) {
  const SmParams& params = *Sm_Params_Get();
  Buffer<DisparityMap16> storage(params.pixelCount);
  DisparityMap16* const map = storage.data();
  RegionTallies regions(PackedArms{vertArms, horizArms});

  regions.Tally(disp, kInvalidNone);
  FillFromBackground(map, disp, confIn, regions);
  Ref_EdgeAwareMedian5x5(map, params.width, params.height);
  FillByVote(map, regions, RegionVoteRules());
  Ref_InvalidCodes_Fold(map, map, kInvalidFill);
  ForEachRow([&](int y) {
    RampConfidence(WorkingPlane(conf).Row(y), WorkingPlane(confIn).Row(y), WorkingPlane(map).Row(y),
                   params.width, params.dispCount);
  });
  SmoothSpikes(out, map);
}

}  // namespace rq
