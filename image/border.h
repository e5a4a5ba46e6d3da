// Adding a border to a plane, and cutting one off.
#pragma once

#include <algorithm>

#include "base/plane.h"
#include "base/types.h"

namespace rq {

/// Reflects an index into [0, length) about the end samples, which are not repeated:
/// c b | a b c d | c b. An index that is further out than the axis is long is reflected again.
constexpr int MirrorIndex(int index, int length) {
  if (length == 1) return 0;
  const int period = 2 * (length - 1);
  const int folded = (index < 0 ? -index : index) % period;
  return folded < length ? folded : period - folded;
}

/// Copies `src` into `dst` at (left, top) and fills the rest of `dst` with the samples that
/// `inside(index, length)` picks along each axis. An empty source writes nothing.
template <typename Inside>
void PadPlane(Plane8 dst, ConstPlane8 src, int left, int top, const Inside& inside) {
  if (src.width <= 0 || src.height <= 0) return;
  for (int y = 0; y < dst.height; ++y) {
    const u8* from = src.Row(inside(y - top, src.height));
    u8* to = dst.Row(y) + left;
    for (int x = -left; x < 0; ++x) to[x] = from[inside(x, src.width)];
    std::copy_n(from, src.width, to);
    for (int x = src.width; x < dst.width - left; ++x) to[x] = from[inside(x, src.width)];
  }
}

/// Writes the source with a mirrored border of the four given widths. `dstW` is the stride of
/// `dst`, srcW + left + right; `dstH` is not used.
void Img_PadMirror8u(u8* dst, const u8* src, u16 dstW, u16 dstH, u16 srcW, u16 srcH, u8 left,
                     u8 right, u8 top, u8 bottom);

/// Writes the source without its four margins, rows packed; nothing when the margins leave nothing.
void Img_Crop8u(u8* dst, const u8* src, u16 srcW, u16 srcH, u16 left, u16 right, u16 top,
                u16 bottom);

}  // namespace rq
