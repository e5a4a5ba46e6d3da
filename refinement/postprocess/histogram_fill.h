// The last step of post-processing: each remaining hole takes the most frequent disparity around
// it, if possible among pixels of its own colour. A filled hole counts for those that follow.
#pragma once

#include "refinement/postprocess/wavefront.h"
#include "refinement/postprocess/window_mode.h"

namespace rq {

/// Copies `in` to `out`, which may be the same map, and fills it. Up to `SmParams::histFillPasses`
/// passes ask the pixels of the hole's colour in the planar `guide`, each in a larger window; a
/// last one asks all pixels. Without a pass, or without a value below `kDispNone`, nothing is
/// filled. Holes are visited from the bottom right, or from the top left if
/// `SmParams::dispDirection` is 1.
void Ref_HistogramFill(DisparityMap16* out, const DisparityMap16* in, const u8* guide);

/// The same from the top left.
void Ref_HistogramFill_Scan(DisparityMap16* out, const DisparityMap16* in, const u8* guide);

/// The colours that may vote for a hole.
ColourTolerance HistogramTolerance();

/// The mode of the first window around (x, y) that holds a donor of any colour, growing from
/// `reach`; `kDispNone` if there is none.
u16 FindNearestMode(ModeFinder& finder, ConstPlane16 map, ConstPlane8 guide, int x, int y,
                    WindowReach reach);

enum class ScanOrder { kFromTopLeft, kFromBottomRight };

/// Runs single passes over the holes of a map of the working size, in place.
class HistogramFiller {
 public:
  HistogramFiller(DisparityMap16* map, const u8* guide, ScanOrder order);

  bool HasHoles() const;
  void FillByColour(WindowReach reach);
  void FillFromNearest(WindowReach firstReach);

 private:
  /// Turns one of `count` columns or rows into its place in the scan, and back.
  int Turned(int index, int count) const;
  void FindHoles();

  Plane16 map_;
  ConstPlane8 guide_;
  ScanOrder order_;
  ScanList holes_;
};

}  // namespace rq
