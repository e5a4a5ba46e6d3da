// The matching stage: from two rectified images to the disparities of both views.
#pragma once

#include "base/disparity.h"

namespace rq {

/// Matches two planar images of the size that `Sm_Context_Init` set up; the right one has
/// `SmParams::extraWidth` more columns. The maps receive what `Sm_Sgm_Run` describes. Leaves the
/// workspace's `matchConfidence`, `matchConfidenceCopy`, `sgmWtaLeft` and `sgmWtaRight` for
/// refinement, and uses its guide image, labels and blocks as scratch.
/// Returns `kPipeOk` or throws `std::bad_alloc`.
u32 Sm_Match(DisparityMap16* dispLeft, DisparityMap16* dispRight, const u8* imageLeft,
             const u8* imageRight);

/// The right image without its extra columns: itself if it has none, or else a copy in `scratch`,
/// which has room for three planes.
const u8* WithoutExtraColumns(const u8* imageRight, u8* scratch);

}  // namespace rq
