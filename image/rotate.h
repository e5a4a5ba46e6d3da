// Quarter and half turns of planes with packed rows. A quarter turn swaps width and height.
#pragma once

#include "base/types.h"

namespace rq {

/// The modes of the copying turns.
inline constexpr u8 kTurnClockwise = 0;
inline constexpr u8 kTurnCounterClockwise = 1;
inline constexpr u8 kTurnHalf = 2;

/// Quarter turns of a `w` x `h` plane in place, on the team unless `useThreads` is 0.
void Img_Rotate90Cw8u(u8* plane, i32 w, i32 h, i32 useThreads);
void Img_Rotate90Ccw8u(u8* plane, i32 w, i32 h, i32 useThreads);

/// Writes the turned `w` x `h` source to `dst`, which must not overlap it. An unknown mode writes
/// nothing.
void Img_Rotate8u(u8* dst, const u8* src, u16 w, u16 h, u8 mode);
void Img_Rotate16u(u16* dst, const u16* src, u16 w, u16 h, u8 mode);

}  // namespace rq
