/*
 * Holds the one settings block of the process and checks it for combinations that the matcher
 * cannot handle. Both accessors return the same mutable object, so a change through either is seen
 * everywhere. Validation alters nothing and stops at the first failure.
 */
#include "matching/params.h"

#include "base/disparity.h"

namespace rq {
namespace {

constexpr int kMaxCensusArea = 64;
constexpr int kChannelWeightSum = 256;

constinit SmParams params{};

}  // namespace

SmParams* Sm_Params_Get() { return &params; }

SmParams* Sm_Params_Peek() { return Sm_Params_Get(); }

u32 Sm_Params_Validate() {
  const SmParams& p = params;
  if (p.dispMin >= p.dispMax) return kSmErrRangeOrder;
  if (p.dispMin != 0 && p.dispMax != 0 && p.extraWidth != 0) return kSmErrRangeAndExtra;
  if (p.extraWidth != 0 && p.extraWidth != p.dispCount) return kSmErrExtraWidth;
  // The whole 16-bit range has 65536 disparities, which a count of 16 bits holds as 0.
  if (p.dispCount == 0 || p.dispCount > kMaxDispCount) return kSmErrRangeTooLarge;
  if (p.censusWidth % 2 == 0 || p.censusHeight % 2 == 0) return kSmErrCensusEven;
  if (p.censusWidth * p.censusHeight > kMaxCensusArea) return kSmErrCensusArea;
  // The smoothing sizes act as radii: a census width of 9 allows at most 4.
  if (p.censusWidth <= 2 * p.censusSmoothWidth || p.censusHeight <= 2 * p.censusSmoothHeight) {
    return kSmErrCensusSmooth;
  }
  // With a sum of 256, a weighted sum of bytes reaches at most 255 * 256 = 65280, which still fits
  // 16 bits.
  if (p.channelWeight0 + p.channelWeight1 + p.channelWeight2 != kChannelWeightSum) {
    return kSmErrWeights;
  }
  if (p.outlierSupportScale == 0) return kSmErrOutlierScale;
  return kPipeOk;
}

}  // namespace rq
