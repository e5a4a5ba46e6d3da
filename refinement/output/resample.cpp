/*
 * Doubles maps by blending neighbouring samples and halves them by averaging blocks, without
 * letting the code for a missing value enter a blend. Where a hole is involved, a single sample is
 * copied instead. Image borders are copied as well, because they lack a neighbour to blend with or
 * are meant to keep their outermost samples.
 */
#include "refinement/output/resample.h"

#include "base/disparity.h"
#include "base/plane.h"
#include "image/bands.h"

namespace rq {
namespace {

template <typename T>
bool AnyIs(T code, T a, T b, T c, T d) {
  // No short cuts: branches would keep the loops from vectorising.
  return (int{a == code} | int{b == code} | int{c == code} | int{d == code}) != 0;
}

template <typename T>
void RepeatSamples(T* dst, const T* src, int width) {
  for (int x = 0; x < width; ++x) dst[2 * x] = dst[2 * x + 1] = src[x];
}

/// A doubled row that lies a quarter of the way from source row `near` to source row `far`.
template <typename T>
void InterpolateRow(T* __restrict dst, const T* near, const T* far, int width, T invalid) {
  // The two end samples have no neighbour on one side, so they copy `near`; the loop fills the 2 *
  // width - 2 between them.
  dst[0] = near[0];
  for (int x = 0; x + 1 < width; ++x) {
    const T nearLeft = near[x];
    const T nearRight = near[x + 1];
    const int left = 3 * nearLeft + far[x];
    const int right = 3 * nearRight + far[x + 1];
    const bool gap = AnyIs(invalid, nearLeft, nearRight, far[x], far[x + 1]);
    // The weights are 9, 3, 3 and 1 sixteenths, cut to a whole number. With 16 and 32 in both
    // rows, left is 64 and right 128, which gives 20 and 28.
    dst[2 * x + 1] = gap ? nearLeft : static_cast<T>((3 * left + right) >> 4);
    dst[2 * x + 2] = gap ? nearRight : static_cast<T>((left + 3 * right) >> 4);
  }
  dst[2 * width - 1] = near[width - 1];
}

template <typename T>
void Upsample(T* dst, Plane<const T> src, T invalid, Threading threading) {
  // `InterpolateRow` would write before the start of a row without pixels.
  if (src.width == 0) return;
  const Plane<T> out{dst, 2 * src.width, 2 * src.height};
  const auto rows = [&](int first, int last) {
    for (int y = first; y < last; ++y) {
      const int near = y / 2;
      // Rows 1 and 2 lie between source rows 0 and 1: row 1 is nearer to 0, row 2 nearer to 1. The
      // first and last rows have their far row outside the image and repeat the near one.
      const int far = y % 2 == 0 ? near - 1 : near + 1;
      if (src.Contains(0, far)) {
        InterpolateRow(out.Row(y), src.Row(near), src.Row(far), src.width, invalid);
      } else {
        RepeatSamples(out.Row(y), src.Row(near), src.width);
      }
    }
  };
  ForEachRowBand(out.height, out.width, rows, threading);
}

void PickEvenSamples(u16* dst, const u16* src, int count) {
  for (int x = 0; x < count; ++x) dst[x] = src[2 * x];
}

void AverageBlocks(u16* dst, const u16* upper, const u16* lower, int count) {
  for (int x = 0; x < count; ++x) {
    const u16 a = upper[2 * x];
    const u16 b = upper[2 * x + 1];
    const u16 c = lower[2 * x];
    const u16 d = lower[2 * x + 1];
    // One hole in the block makes the lower right sample the result, even if that is the hole.
    dst[x] = AnyIs<u16>(kDispNone, a, b, c, d) ? d : static_cast<u16>((a + b + c + d) >> 2);
  }
}

}  // namespace

void Ref_Upsample2x16u(u16* dst, const u16* src, u16 width, u16 height, u16 invalid) {
  Upsample<u16>(dst, {src, width, height}, invalid, Threading::kParallel);
}

void Ref_Upsample2x16uSerial(u16* dst, const u16* src, u16 width, u16 height, u16 invalid) {
  Upsample<u16>(dst, {src, width, height}, invalid, Threading::kSerial);
}

void Ref_Upsample2x8u(u8* dst, const u8* src, u16 width, u16 height, u8 invalid) {
  Upsample<u8>(dst, {src, width, height}, invalid, Threading::kSerial);
}

void Ref_Decimate2x16u(u16* dst, const u16* src, u16 width, u16 height) {
  const ConstPlane16 in{src, width, height};
  const Plane16 out{dst, width / 2, height / 2};
  if (out.width == 0) return;
  for (int y = 0; y < out.height; ++y) {
    u16* row = out.Row(y);
    // Tested before the first row, so an output of a single row is taken from the bottom of the
    // source.
    if (y == out.height - 1) {
      PickEvenSamples(row, in.Row(height - 1), out.width);
    } else if (y == 0) {
      PickEvenSamples(row, in.Row(0), out.width);
    } else {
      AverageBlocks(row, in.Row(2 * y), in.Row(2 * y + 1), out.width);
      row[0] = in.At(0, 2 * y);
    }
    // Even samples of an even width stop one column short of the edge, so the source's last column
    // is copied here.
    row[out.width - 1] = in.At(width - 1, 2 * y);
  }
}

}  // namespace rq
