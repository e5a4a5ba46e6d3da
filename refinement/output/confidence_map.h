// The output with confidence: a disparity is trusted as far as the map before refinement agrees
// with an edge-aware smoothing of the refined map.
#pragma once

#include <functional>

#include "base/types.h"

namespace rq {

/// 0 to 7; 7 is the most trusted.
using ConfidenceLevel = u8;

/// A disparity in the low 13 bits and a `ConfidenceLevel` in the top 3.
using ConfidenceDisparity16 = u16;
inline constexpr int kConfidenceShift = 13;

/// Warps a full-size map from rectified geometry into the main camera's.
using OutputWarp = std::function<void(u16* dst, const u16* src)>;

/// Writes 2 `width` x 2 `height` words: `refined` doubled, warped and with its holes filled, and
/// its confidence. The maps and the interleaved `rgb` guide are `width` x `height`.
void Ref_ConfidenceMap_Build(ConfidenceDisparity16* out, const u16* preRefine, const u16* refined,
                             const u8* rgb, u32 width, u32 height, const OutputWarp& warp);

/// out = `refined` with a level from the ratio of the smaller to the larger of `smoothed` and
/// `preRefine`: 0 below `threshold`, which is less than 1, and from there evenly from 1 up to 7 for
/// equal values. `out` may be `refined`.
void Ref_ConfidenceLevel_Run(ConfidenceDisparity16* out, const u16* smoothed, const u16* refined,
                             const u16* preRefine, u32 width, u32 height, f32 threshold);

}  // namespace rq
