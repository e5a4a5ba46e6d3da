/*
 * Cleans and completes a disparity map with votes over regions described by cross-arm records. The
 * consistency vote drops ambiguous matches, outliers and unsupported values. The background fill
 * then gives flagged pixels a small disparity from nearby confident ones, lets the regions vote on
 * the remaining holes and sets the confidence. The steps share the workspace: the checked map in
 * `labelsB` serves both the votes and the background fill, so it must not be overwritten in
 * between.
 */
#include "refinement/variants/record_chain.h"

#include "matching/workspace.h"
#include "refinement/postprocess/background_fill.h"
#include "refinement/postprocess/consistency_vote.h"
#include "refinement/postprocess/histogram_fill.h"
#include "refinement/regions/vote_fill.h"
#include "refinement/variants/map_filters.h"

namespace rq {
namespace {

/// The far window starts this fraction of its width to the left of its pixel.
constexpr int kFarLeadDivisor = 20;

/// Offers the confident values of the voted map or, failing that, of the merely checked one.
class Candidates {
 public:
  Candidates(const u16* voted, const u8* confidence) {
    KeepConfident(voted_.data(), voted, confidence);
    KeepConfident(checked_.data(), Sm_Workspace_Get()->labelsB, confidence);
  }

  /// The smallest for pixel (x, y) in the windows together, or `kDispNone`.
  u16 Smallest(int x, int y, std::initializer_list<PixelWindow> windows) const {
    // The checked map is asked only when the voted one offers nothing in any window: a voted 40
    // wins over a checked 25.
    for (const u16* values : {voted_.data(), checked_.data()}) {
      const Donors donors = BackgroundDonors(values);
      u16 smallest = kDispNone;
      for (const PixelWindow& window : windows) {
        smallest = std::min(smallest, SmallestDonor(donors, window, ColourAt(donors.guide, x, y)));
      }
      if (smallest != kDispNone) return smallest;
    }
    return kDispNone;
  }

 private:
  Buffer<u16> voted_{Sm_Params_Get()->pixelCount};
  Buffer<u16> checked_{Sm_Params_Get()->pixelCount};
};

/// The `BackgroundWindow` with as many rows below row `y` as above: one more if `size` is even.
std::optional<PixelWindow> CentredWindow(int x, int y, int size, int lead) {
  std::optional window = BackgroundWindow(x, y, size, lead);
  // `bottom` is exclusive. A size of 4 or 5 reaches two rows down, so it becomes y + 3.
  if (window) window->bottom = y + size / 2 + 1;
  return window;
}

/// Fills the flagged pixels of row `y`. Where even the far window offers nothing, `fallback` does.
void FillRow(Plane16 map, int y, const u8* confidence, const Candidates& candidates, u16 fallback) {
  const SmParams& params = *Sm_Params_Get();
  RightNeighbour neighbour(map.Row(y), WorkingPlane(confidence).Row(y), map.width);
  for (const int x : FlaggedColumns(y)) {
    const std::optional near = CentredWindow(x, y, params.backgroundNearWindow, 0);
    if (!near) continue;
    // A far window of 100 columns leads by 100 / 20 = 5; one narrower than 20 does not lead at
    // all.
    const std::optional far = CentredWindow(x, y, params.backgroundFarWindow,
                                            params.backgroundFarWindow / kFarLeadDivisor);
    const auto accept = [&](u16 value) {
      // A candidate also has to suit the pixel's right neighbour. Without such a neighbour nothing
      // is accepted.
      if (value == kDispNone || !neighbour.Exists(x) || !neighbour.Allows(x, value)) return false;
      map.At(x, y) = value;
      return true;
    };
    const u16 inner = candidates.Smallest(x, y, {*near});
    // With no far window the pixel stays as it is, and not even the fallback is used.
    if (accept(inner) || !far) continue;
    // The four pieces are the far window above, left of, right of and below the near one. Leaving
    // out the near window keeps its refused value from being found again and hiding a larger one
    // farther out.
    const u16 outer = candidates.Smallest(x, y,
                                          {{far->left, far->top, far->right, near->top},
                                           {far->left, near->top, near->left, near->bottom},
                                           {near->right, near->top, far->right, near->bottom},
                                           {far->left, near->bottom, far->right, far->bottom}});
    accept(outer);
    // The fallback is for pixels without any candidate. Where one was found but refused, the pixel
    // keeps its value.
    if (inner == kDispNone && outer == kDispNone) map.At(x, y) = fallback;
  }
}

}  // namespace

void Ref_RecordConsistencyVote(DisparityMap16* out, const DisparityMap16* left,
                               const DisparityMap16* right, const CrossArmRecord* records) {
  const SmWorkspace& work = *Sm_Workspace_Get();
  // Clearing comes before the check and the votes, so that no mark of an earlier run survives.
  std::fill_n(work.maskPlane2, Sm_Params_Get()->pixelCount, 0);
  RejectAmbiguousMatches(left, right, /*lenient=*/false);
  Ref_RecordOutlierVote(out, work.labelsB, records);
  // This vote works in place on the result of the outlier vote, so rejected outliers no longer
  // lend support.
  Ref_RecordSupportVote(out, out, records);
  OrientVotedMaps(out);
}

void Ref_RecordOutlierVote(DisparityMap16* out, const DisparityMap16* in,
                           const CrossArmRecord* records) {
  RegionTallies regions(RecordArms{records});
  VoteOutOutliers(out, in, regions);
}

void Ref_RecordSupportVote(DisparityMap16* out, const DisparityMap16* in,
                           const CrossArmRecord* records) {
  RegionTallies regions(RecordArms{records});
  VoteOutUnsupported(out, in, regions, RangeEnd::kLikeAnyValue);
}

void Ref_RecordRegionVoteFill(DisparityMap16* out, const DisparityMap16* in,
                              const CrossArmRecord* records) {
  RegionTallies regions(RecordArms{records});
  // The vote fills `out` in place, hence the copy first.
  CopyMap(out, in);
  FillByVote(out, regions, RegionVoteRules());
  Ref_InvalidCodes_Fold(out, out, kInvalidFill);
}

void Ref_RecordBackgroundFill(DisparityMap16* out, u8* conf, DisparityMap16* disp, const u8* confIn,
                              const CrossArmRecord* records) {
  const size_t count = Sm_Params_Get()->pixelCount;
  // The smallest disparity is the farthest. It is taken before any filling; if the map holds
  // nothing but `kDispNone`, it is that too, and the holes stay.
  const u16 farthest = *std::min_element(disp, disp + count);
  // These copies must be made before the rows are filled. They keep a freshly filled pixel from
  // serving as a donor to others, while `disp` itself changes.
  const Candidates candidates(disp, confIn);
  ForEachRow([&](int y) { FillRow(WorkingPlane(disp), y, confIn, candidates, farthest); });
  Ref_RecordRegionVoteFill(out, disp, records);
  for (size_t i = 0; i < count; ++i) {
    // The confidence has to be set before the next line overwrites the hole mark. Pixels still
    // empty after the vote get 0 even though they receive a value; the others get at least
    // `kConfidenceTrusted`.
    conf[i] = out[i] == kDispNone ? 0 : std::max(confIn[i], kConfidenceTrusted);
    if (out[i] == kDispNone) out[i] = farthest;
  }
}

void Ref_PostProcess_Alt(DisparityMap16* out, const DisparityMap16* in,
                         const CrossArmRecord* records, const u8* image) {
  Ref_RecordRegionVoteFill(out, in, records);
  Ref_CrossVoteFill(out, out, records);
  Ref_MapFilter_Apply(out, out);
  // The histogram fill goes last, since the votes can leave holes and the median for maps with
  // holes can return one.
  Ref_HistogramFill(out, out, image);
}

}  // namespace rq
