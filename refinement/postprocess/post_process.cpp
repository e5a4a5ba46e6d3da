/*
 * Runs the refinement steps in a fixed order on maps shared through the workspace. The consistency
 * vote comes first, because the later filling reads the voted map and the masks it leaves. The
 * iterative refinement then writes `out`, and the histogram fill works on that result in place.
 */
#include "refinement/postprocess/post_process.h"

#include "image/median.h"
#include "matching/workspace.h"
#include "refinement/postprocess/consistency_vote.h"
#include "refinement/postprocess/histogram_fill.h"
#include "refinement/postprocess/iterative_refine.h"

namespace rq {
namespace {

void MedianOfPlanes(Plane8 filtered, ConstPlane8 image) {
  for (int c = 0; c < kColourPlanes; ++c) {
    u8* const plane = filtered.Channel(c).data;
    Img_Median8u(plane, image.Channel(c).data, image.width, image.height, plane);
  }
}

bool HasValue(const DisparityMap16* map, size_t count) {
  return std::any_of(map, map + count, [](u16 value) { return value != kDispNone; });
}

}  // namespace

u32 Ref_PostProcess(DisparityMap16* out, const DisparityMap16* left, const DisparityMap16* right,
                    const u8* image) {
  const SmParams& params = *Sm_Params_Get();
  const SmWorkspace& work = *Sm_Workspace_Get();
  Buffer<CrossArmPacked16> vertArms(params.pixelCount);
  Buffer<CrossArmPacked16> horizArms(params.pixelCount);

  MedianOfPlanes(WorkingPlane(work.guideImage), WorkingPlane(image));
  Ref_CrossArms_Build(vertArms.data(), horizArms.data(), work.guideImage, params.width,
                      params.height);
  Ref_ConsistencyVote(out, left, right, vertArms.data(), horizArms.data());
  Ref_Confidence_ClearInvalid(work.confidenceValid, work.matchConfidence, out);
  // With no value left there is nothing to fill from, so the map becomes 0 instead of keeping its
  // holes.
  if (!HasValue(work.dispWork, params.pixelCount)) {
    std::fill_n(out, params.pixelCount, 0);
    return kPipeOk;
  }

  // The vote used arms of the median-filtered guide; the filling needs those of the unfiltered
  // image. The buffers are reused, so this must stay between the two.
  Ref_CrossArms_Build(vertArms.data(), horizArms.data(), image, params.width, params.height);
  Ref_IterativeRefine(out, work.matchConfidenceCopy, work.dispWork, work.confidenceValid,
                      vertArms.data(), horizArms.data());
  Ref_HistogramFill(out, out, image);
  return kPipeOk;
}

}  // namespace rq
