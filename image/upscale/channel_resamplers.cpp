/*
 * Picks one channel out of an interleaved plane and resizes it on the calling thread. The general
 * entries wrap pointers and pixel strides in planes, and `ResampleChannel` turns `params` into a
 * row rule and a vertical axis for `ResampleSeparably`. For 16-bit and 32-bit samples, the
 * vertical axis alone decides between plain and signed, limited blending. The fourfold shrink
 * needs no `params`.
 */
#include "image/upscale/channel_resamplers.h"

#include <type_traits>

#include "base/buffer.h"
#include "image/fixed_ratio.h"
#include "image/upscale/channel.h"

namespace rq {
namespace {

constexpr i32 kEnlargedLimit = 67584;

/// Down a column, unlike along a row, the remainder of the phase is negated with it.
ResizeAxis VerticalAxis(const ResizeParams& params) {
  ResizeAxis axis = ChannelAligned(params.vert);
  // With both parts negated the walk starts at exactly minus the phase, 128/3 units when 2 rows
  // become 3. Along a row the remainder keeps its sign, so the weights can differ slightly.
  if (axis.enlarge) axis.phaseRem = -axis.phaseRem;
  return axis;
}

// The vertical pass gathers every second element into a line of consecutive samples, so the row
// rule reads at pitch 1 and only its output pitch varies.
template <int kDstPitch, typename Out, typename In, typename Finish = RoundWeightedSum>
void ResampleChannel(Plane<Out> dst, InterleavedPlane<const In> src, const ResizeParams& params,
                     Finish finish = {}) {
  // This must come before the row rule, whose taps need at least one source sample.
  if (!CanResize(dst, src)) return;
  const GenericRowRule<kDstPitch> rowRule(ChannelAligned(params.horz), src.width, dst.width,
                                          static_cast<int>(params.horzStart));
  ResampleSeparably(dst, src, VerticalAxis(params), rowRule, Threading::kSerial,
                    BlendingColumnRule<kChannelPitch, Finish>{finish});
}

template <typename T>
void ResampleWideChannel(InterleavedPlane<T> dst, InterleavedPlane<const T> src,
                         const ResizeParams& params) {
  if (!params.vert.enlarge) {
    ResampleChannel<kChannelPitch>(dst, src, params);
    return;
  }
  using Signed = const std::make_signed_t<T>;
  // A 16-bit 65535 becomes -1 here; at full weight its sum of -256 rounds to -1 and is limited to
  // 0. The line between the passes is unsigned again, so the horizontal pass needs no limit.
  const InterleavedPlane<Signed> signedSrc{reinterpret_cast<Signed*>(src.data), src.width,
                                           src.height, src.stride};
  ResampleChannel<kChannelPitch>(dst, signedSrc, params, RoundWithinLimit{kEnlargedLimit});
}

}  // namespace

void Img_ResampleChannel8u(u8* dst, const u8* src, i32 srcW, i32 srcH, i32 dstW, i32 dstH,
                           i32 srcStride, i32 dstStride, const ResizeParams* params) {
  ResampleChannel<1>(Plane8{dst, dstW, dstH, dstStride}, ChannelAt(src, srcW, srcH, srcStride),
                     *params);
}

void Img_ResampleChannel16u(u16* dst, const u16* src, i32 srcW, i32 srcH, i32 dstW, i32 dstH,
                            i32 srcStride, i32 dstStride, const ResizeParams* params) {
  ResampleWideChannel(ChannelAt(dst, dstW, dstH, dstStride), ChannelAt(src, srcW, srcH, srcStride),
                      *params);
}

void Img_ResampleChannel32u(u32* dst, const u32* src, i32 srcW, i32 srcH, i32 dstW, i32 dstH,
                            i32 srcStride, i32 dstStride, const ResizeParams* params) {
  ResampleWideChannel(ChannelAt(dst, dstW, dstH, dstStride), ChannelAt(src, srcW, srcH, srcStride),
                      *params);
}

void Img_Shrink4xChannel8u(u8* dst, const u8* src, i32 srcW, i32 /*srcH*/, i32 dstW, i32 dstH) {
  constexpr int kSide = 4;
  const InterleavedPlane8 to = ChannelAt(dst, dstW, dstH, dstW);
  // The destination's height alone says how many source rows are read.
  const auto from = ChannelAt(src, srcW, kSide * dstH, srcW);
  if (!CanResize(to, from)) return;
  Buffer<u8> line(srcW);
  ShrinkBoxRows<kSide, kChannelPitch>(to, from, line.data(), 0, dstH);
}

}  // namespace rq
