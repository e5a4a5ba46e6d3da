/*
 * Runs stereo matching with 16-bit costs. The main path builds the left volume, optionally
 * averages it over segments, derives the right volume from it, makes a first selection and hands
 * both volumes to the final aggregation, so the order of the steps is fixed. The other two
 * functions aggregate one view over five directions, with the horizontal and vertical sets in
 * separate volumes until they are added.
 */
#include "matching/variants/match16.h"

#include "base/buffer.h"
#include "base/parallel.h"
#include "matching/first_selection.h"
#include "matching/match.h"
#include "matching/right_view.h"
#include "matching/segments/averaging.h"
#include "matching/sgm.h"
#include "matching/variants/separate_costs.h"
#include "matching/variants/sgm_paths.h"
#include "matching/variants/volume_selection.h"
#include "matching/workspace.h"

namespace rq {

u32 Sm_Match16(DisparityMap16* dispLeft, DisparityMap16* dispRight, const u8* imageLeft,
               const u8* imageRight) {
  const SmParams& params = *Sm_Params_Get();
  if (params.pixelCount == 0) return kPipeOk;
  Buffer<CostVolume16> left(VolumeEntries());
  Buffer<CostVolume16> right(VolumeEntries());
  // The right volume is lent as scratch, since two volumes of 8-bit costs fill exactly one of
  // 16-bit costs. Its contents are lost when the right view is built.
  Sm_CostVolume_Build16(left.data(), imageLeft, imageRight, reinterpret_cast<u8*>(right.data()));
  if (params.segmentAveraging == kSegmentAveragingOn) {
    Sm_SegmentCost_Average16(reinterpret_cast<i16*>(left.data()), imageLeft, params.segmentMaskArg);
  }
  Sm_RightView16_Build(right.data(), left.data());
  Sm_Wta_Select16(left.data(), right.data());
  return Sm_Sgm_Run16(dispLeft, dispRight, left.data(), right.data(), imageLeft,
                      WithoutExtraColumns(imageRight, Sm_Workspace_Get()->guideImage));
}

void Sm_SgmHorizontal_Aggregate(CostVolume16* sums, CostVolume16* leftward,
                                const CostVolume16* cost, const u8* image, const u8* plateau) {
  Sm_SgmPath16_Aggregate(sums, cost, image, static_cast<u8>(SgmDirection::kRight), plateau);
  Sm_SgmPath16_Aggregate(leftward, cost, image, static_cast<u8>(SgmDirection::kLeft), plateau);
  Sm_Volume16_Add(sums, leftward);
}

void Sm_Sgm_RunTasks(DisparityMap16* disp, u16* index, const CostVolume16* cost, const u8* image,
                     CostVolume16* work, const CostVolume16* selectVolume, const u8* plateau,
                     u32 upSet) {
  enum WorkVolume { kTotal, kDownward, kUpward, kLeftward };
  const auto volume = [&](WorkVolume which) { return work + which * VolumeEntries(); };
  CostVolume16* vertical = volume(upSet != 0 ? kUpward : kDownward);
  // The tasks write different volumes, one the vertical sum and the other the total and leftward
  // ones, so they need no lock. The total is complete only after the addition that follows.
  ParallelFor(0, 2, [&](int task) {
    if (task == 0) {
      (upSet != 0 ? Sm_SgmUp3_Aggregate : Sm_SgmDown3_Aggregate)(vertical, cost, image, plateau);
    } else {
      Sm_SgmHorizontal_Aggregate(volume(kTotal), volume(kLeftward), cost, image, plateau);
    }
  });
  Sm_Volume16_Add(volume(kTotal), vertical);
  Sm_Wta16_Run(index, selectVolume);
  Sm_Subpixel_Run(disp, index, selectVolume);
}

}  // namespace rq
