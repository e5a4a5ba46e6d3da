// The exported calls that shrink and turn a 4:2:0 frame.

#include <algorithm>

#include "base/parallel.h"
#include "base/plane.h"
#include "calibration/records.h"
#include "engine/api/boundary.h"
#include "image/resize.h"
#include "image/rotate.h"

using namespace rq;

namespace {

enum class Chroma { kInterleaved, kPlanar };

struct PlaneReversal {
  const u8* src;
  u8* dst;
  size_t count;
};

// Fills `dst` from `first` up to `last` with the mirrored stretch of `src`. With a count of 10,
// the range 0 to 3 reads samples 7, 8 and 9 and stores them as 9, 8, 7. Chunks that do not overlap
// write to separate bytes, so they can run side by side.
void Eng_PlaneReverse_Body(const PlaneReversal& plane, size_t first, size_t last) {
  std::reverse_copy(plane.src + plane.count - last, plane.src + plane.count - first,
                    plane.dst + first);
}

// Reversing the order of all samples flips rows and columns at once, which is a half turn.
void TurnHalf(Plane8 plane) {
  constexpr int kRowsPerChunk = 64;
  // The result goes back into the plane's own memory, so the chunks read from a copy. Without it,
  // one chunk could read samples that another has already overwritten.
  const auto copy = Buffer<u8>::CopyOf(plane.data, Area(plane.width, plane.height));
  const PlaneReversal reversal{copy.data(), plane.data, copy.size()};
  ParallelChunks(0, plane.height, kRowsPerChunk, [&](int first, int last) {
    Eng_PlaneReverse_Body(reversal, Area(plane.width, first), Area(plane.width, last));
  });
}

void Turn(Plane8 plane, u8 orientation) {
  constexpr i32 kUseThreads = 1;
  switch (orientation) {
    case kOrientationHalfTurn:
      return TurnHalf(plane);
    case kOrientationUpright:
      return;
    case kOrientationClockwise:
      return Img_Rotate90Cw8u(plane.data, plane.width, plane.height, kUseThreads);
    // Any orientation value not named above is turned this way; none is refused.
    default:
      return Img_Rotate90Ccw8u(plane.data, plane.width, plane.height, kUseThreads);
  }
}

/// The Cb plane and then the Cr plane of `count` pairs of Cr and Cb.
Buffer<u8> SplitChroma(const u8* pairs, size_t count) {
  Buffer<u8> planes(2 * count);
  u8* const cb = planes.data();
  u8* const cr = cb + count;
  for (size_t i = 0; i < count; ++i) {
    // Cr comes first in a pair, but Cb first in the result: r0 b0 r1 b1 becomes b0 b1 r0 r1.
    cr[i] = pairs[2 * i];
    cb[i] = pairs[2 * i + 1];
  }
  return planes;
}

void ShrinkAndTurn(Plane8 out, ConstPlane8 luma, const u8* chromaPlanes, u8 orientation) {
  const ConstPlane8 chroma{chromaPlanes, luma.width / 2, luma.height / 2};
  const ConstPlane8 sources[kColourPlanes] = {luma, chroma, chroma.Channel(1)};
  for (int p = 0; p < kColourPlanes; ++p) {
    const Plane8 plane = out.Channel(p);
    // Chroma starts at half the luma's sides and is resized to the same output size, so no output
    // plane is subsampled.
    Img_Resize8u(plane.data, sources[p].data, sources[p].width, sources[p].height, plane.width,
                 plane.height);
    // Turning comes after resizing, so the width and height passed on are those before the turn.
    Turn(plane, orientation);
  }
}

u32 Downscale(u8* dst, const u8* src, int width, int height, int factor, u8 orientation,
              Chroma layout) {
  if (!dst || !src) return kEngErrNullPointer;
  // A zero factor must be refused before the divisions below, and odd sides have no whole chroma
  // size.
  if (factor == 0 || width % 2 != 0 || height % 2 != 0) return kEngErrBadSize;
  const Plane8 out{dst, width / factor, height / factor};
  // Division drops the remainder, so 1000 by 3 gives 333, and a factor larger than a side gives 0.
  // That counts as success and leaves `dst` untouched.
  if (out.width == 0 || out.height == 0) return 0;

  return GuardedOnTeam([&] {
    const u8* chroma = src + Area(width, height);
    // Declared outside the branch because `chroma` may point into it until the planes have been
    // resized.
    Buffer<u8> split;
    if (layout == Chroma::kInterleaved) {
      split = SplitChroma(chroma, Area(width / 2, height / 2));
      chroma = split.data();
    }
    ShrinkAndTurn(out, {src, width, height}, chroma, orientation);
    return 0u;
  });
}

}  // namespace

u32 rqKRM2_Jovtation180_Down(u8* dst, u8* src, u16 w, u16 h, u8 factor) {
  return Downscale(dst, src, w, h, factor, kOrientationHalfTurn, Chroma::kInterleaved);
}

u32 rqKRM2_Jovtation_Down(u8* dst, u8* src, u16 w, u16 h, u8 factor, u8 orientation) {
  return Downscale(dst, src, w, h, factor, orientation, Chroma::kInterleaved);
}

u32 rqKRM2_PellumDoll(u8* dst, u8* src, u16 w, u16 h, u8 factor, u8 orientation) {
  return Downscale(dst, src, w, h, factor, orientation, Chroma::kPlanar);
}
