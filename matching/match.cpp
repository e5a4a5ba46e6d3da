/*
 * Runs the matching stages in order: left costs, optional averaging over segments, right costs,
 * first selection, then semi-global matching. Both cost volumes live only for the duration of the
 * call, while the graded first matches stay in the workspace. With no pixels it returns success
 * before allocating and leaves the maps untouched.
 */
#include "matching/match.h"

#include "base/buffer.h"
#include "base/parallel.h"
#include "image/border.h"
#include "matching/cost_volume.h"
#include "matching/first_selection.h"
#include "matching/right_view.h"
#include "matching/segments/averaging.h"
#include "matching/sgm.h"
#include "matching/workspace.h"

namespace rq {

u32 Sm_Match(DisparityMap16* dispLeft, DisparityMap16* dispRight, const u8* imageLeft,
             const u8* imageRight) {
  const SmParams& params = *Sm_Params_Get();
  if (params.pixelCount == 0) return kPipeOk;
  Buffer<CostVolume8> volLeft(VolumeEntries());
  Buffer<CostVolume8> volRight(VolumeEntries());
  Sm_CostVolume_Build(volLeft.data(), imageLeft, imageRight, /*volAux=*/nullptr);
  if (params.segmentAveraging == kSegmentAveragingOn) {
    Sm_SegmentCost_Average(volLeft.data(), imageLeft, params.segmentMaskArg);
  }
  // The right costs are derived from the left volume, so averaging must come first to reach both
  // views.
  Sm_RightView_Build(volRight.data(), volLeft.data());
  Sm_Wta_Select(volLeft.data(), volRight.data());
  // The guide image can serve as scratch here because the costs that were computed from it are
  // finished.
  return Sm_Sgm_Run(dispLeft, dispRight, volLeft.data(), volRight.data(), imageLeft,
                    WithoutExtraColumns(imageRight, Sm_Workspace_Get()->guideImage));
}

const u8* WithoutExtraColumns(const u8* imageRight, u8* scratch) {
  const SmParams& params = *Sm_Params_Get();
  if (params.extraWidth == 0) return imageRight;
  const ConstPlane8 wide = WorkingPlane(imageRight, params.extraWidth);
  const Plane8 cropped = WorkingPlane(scratch);
  // All extra columns lie on one side. With width 400 and 64 extra, direction 1 keeps columns 64
  // to 463, any other 0 to 399.
  const int before = params.dispDirection == 1 ? params.extraWidth : 0;
  ParallelFor(0, kColourPlanes, [&](int channel) {
    Img_Crop8u(cropped.Channel(channel).data, wide.Channel(channel).data, wide.width, wide.height,
               before, params.extraWidth - before, 0, 0);
  });
  return cropped.data;
}

}  // namespace rq
