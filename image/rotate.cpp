/*
 * Makes a quarter turn by transposing with one side taken bottom row first, and a half turn by
 * reversing the samples. The in-place turns copy the plane first, because a turn cannot read what
 * it has already overwritten.
 */
#include "image/rotate.h"

#include <algorithm>

#include "base/buffer.h"
#include "base/parallel.h"
#include "base/plane.h"
#include "image/transpose.h"

namespace rq {
namespace {

template <typename T>
Plane<T> UpsideDown(Plane<T> plane) {
  // The negative stride makes row y of the result row height - 1 - y of `plane`, without moving a
  // sample.
  return {plane.Row(plane.height - 1), plane.width, plane.height, -plane.stride};
}

template <typename T>
void Turn(T* dst, const T* src, int w, int h, u8 mode, Threading threading) {
  if (w <= 0 || h <= 0) return;
  const Plane<const T> source{src, w, h};
  const Plane<T> sideways{dst, h, w};
  // Here dst(x, y) = src(y, h - 1 - x), so the bottom left sample lands at the top left. The other
  // quarter turn brings the top right one there.
  if (mode == kTurnClockwise) Transpose(sideways, UpsideDown(source), threading);
  if (mode == kTurnCounterClockwise) Transpose(UpsideDown(sideways), source, threading);
  if (mode == kTurnHalf) std::reverse_copy(src, src + Area(w, h), dst);
}

void TurnInPlace(u8* plane, int w, int h, u8 mode, bool useThreads) {
  if (w <= 0 || h <= 0) return;
  const auto source = Buffer<u8>::CopyOf(plane, Area(w, h));
  Turn(plane, source.data(), w, h, mode, useThreads ? Threading::kParallel : Threading::kSerial);
}

}  // namespace

void Img_Rotate90Cw8u(u8* plane, i32 w, i32 h, i32 useThreads) {
  TurnInPlace(plane, w, h, kTurnClockwise, useThreads != 0);
}

void Img_Rotate90Ccw8u(u8* plane, i32 w, i32 h, i32 useThreads) {
  TurnInPlace(plane, w, h, kTurnCounterClockwise, useThreads != 0);
}

void Img_Rotate8u(u8* dst, const u8* src, u16 w, u16 h, u8 mode) {
  Turn(dst, src, w, h, mode, Threading::kSerial);
}

void Img_Rotate16u(u16* dst, const u16* src, u16 w, u16 h, u8 mode) {
  Turn(dst, src, w, h, mode, Threading::kSerial);
}

}  // namespace rq
