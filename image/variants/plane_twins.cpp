/*
 * Adapts shared median, padding and rotation routines to further sample types, border rules and
 * names. The functions add only scratch memory, a border rule or a conversion to vectors; the real
 * work is done in the routines they call.
 */
#include "image/variants/plane_twins.h"

#include <algorithm>
#include <iterator>

#include "base/buffer.h"
#include "base/simd.h"
#include "image/border.h"
#include "image/median.h"
#include "image/rotate.h"

namespace rq {
namespace {

template <typename T>
T MedianOfNineSamples(T* samples) {
  // One-lane vectors let the vector median run on single values.
  const hn::CappedTag<T, 1> d;
  hn::Vec<decltype(d)> lanes[9];
  for (size_t i = 0; i < std::size(lanes); ++i) lanes[i] = hn::Set(d, samples[i]);
  const T median = hn::GetLane(MedianOfNine(lanes));
  // Writes the lanes back as the median step left them, so a caller that needs the original order
  // must pass a copy.
  for (const auto lane : lanes) *samples++ = hn::GetLane(lane);
  return median;
}

}  // namespace

void Img_Median16s(i16* dst, const i16* src, u16 w, u16 h) {
  Buffer<i16> scratch(Area(w, h));
  MedianFilter(dst, src, w, h, scratch.data());
}

u8 Img_Median9Of8u(u8* values) { return MedianOfNineSamples(values); }

i16 Img_Median9Of16s(i16* values) { return MedianOfNineSamples(values); }

void Img_PadReplicate8u(u8* dst, const u8* src, u16 dstW, u16 /*dstH*/, u16 srcW, u16 srcH, u8 left,
                        u8 right, u8 top, u8 bottom) {
  // For a length of 4, index -2 becomes 0 and index 5 becomes 3. The length must be at least 1.
  const auto nearest = [](int index, int length) { return std::clamp(index, 0, length - 1); };
  // The padded size comes from the source and the margins, so dstH is not read.
  PadPlane({dst, left + srcW + right, top + srcH + bottom, dstW}, {src, srcW, srcH}, left, top,
           nearest);
}

void Img_Rotate90CwPixel8u(u8* plane, i32 w, i32 h, i32 useThreads) {
  Img_Rotate90Cw8u(plane, w, h, useThreads);
}

void Img_Rotate90CcwPixel8u(u8* plane, i32 w, i32 h, i32 useThreads) {
  Img_Rotate90Ccw8u(plane, w, h, useThreads);
}

}  // namespace rq
