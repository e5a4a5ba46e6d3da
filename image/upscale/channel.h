// What the scalers of one channel of an interleaved two-channel plane share.
//
// They are handed the plane's first element for channel 0 and its second for channel 1, and touch
// only every second element from there. Their strides count pixels.
#pragma once

#include <algorithm>

#include "base/plane.h"
#include "image/resize_params.h"

namespace rq {

/// The elements of one pixel, and so the distance between the samples of a channel.
inline constexpr int kChannelPitch = 2;

/// One channel of an interleaved plane: sample x of a row is at `kChannelPitch` x.
template <typename T>
using InterleavedPlane = Plane<T>;
using InterleavedPlane8 = InterleavedPlane<u8>;
using InterleavedPlane16 = InterleavedPlane<u16>;
using InterleavedPlane32 = InterleavedPlane<u32>;

template <typename T>
InterleavedPlane<T> ChannelAt(T* first, int width, int height, int pixelStride) {
  return {first, width, height, ptrdiff_t{kChannelPitch} * pixelStride};
}

/// The channel scalers start an enlarging walk at minus its phase. Output j of m then lies at
/// (j - 1/2) n / m + 1/2 among n samples, and the last outputs repeat the last sample.
constexpr ResizeAxis ChannelAligned(ResizeAxis axis) {
  if (axis.enlarge) axis.phase = -axis.phase;
  return axis;
}

/// Turns a weighted sum, taken as signed, into a sample from 0 to `limit`.
struct RoundWithinLimit {
  i32 limit;

  constexpr i32 operator()(u32 sum) const {
    return std::clamp(static_cast<i32>(sum + kResizeHalf) >> kResizeBits, 0, limit);
  }
};

}  // namespace rq
