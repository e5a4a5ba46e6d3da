// A change of size, described as one fixed-point walk per axis.
#pragma once

#include "base/arithmetic.h"
#include "base/types.h"

namespace rq {

/// Positions and weights count 1/256 of a sample. The weights of an output sum to `kResizeOne`.
inline constexpr int kResizeBits = 8;
inline constexpr int kResizeOne = 1 << kResizeBits;
inline constexpr int kResizeHalf = kResizeOne / 2;

/// One axis. Where it shrinks, `step` is the weight of a whole source sample; otherwise it is the
/// distance between two outputs. Both remainders are fractions of 1/256 over `den`.
struct ResizeAxis {
  u32 enlarge = 0;  ///< 1 when the axis grows or keeps its length
  i32 phase = 0;    ///< the first weight, or the position of the first output
  i32 step = 0;
  i32 stepRem = 0;
  i32 den = 0;
  i32 phaseRem = 0;
  u32 spare = 0;
};

/// Both axes of a change of size. The units and scales are for information only.
struct ResizeParams {
  i32 srcW = 0;
  i32 srcH = 0;
  i32 dstW = 0;
  i32 dstH = 0;
  ResizeAxis horz;
  u32 horzStart = 0;  ///< the first column that the horizontal pass reads; below `srcW`
  u32 horzUnit = 1;
  f64 horzScale = 0;  ///< 256 times the shorter width over the longer
  ResizeAxis vert;
  u32 vertUnit = 1;
  f64 vertScale = 0;
};

/// The walk from `srcLen` samples to `dstLen`: area averaging where that shrinks, else linear
/// interpolation with the pixel centres of both grids aligned.
constexpr ResizeAxis BuildResizeAxis(i32 srcLen, i32 dstLen) {
  const bool enlarge = dstLen >= srcLen;
  const i64 den = enlarge ? dstLen : srcLen;
  const i64 scaledStep = i64{kResizeOne} * (enlarge ? srcLen : dstLen);
  const i64 scaledPhase = enlarge ? kResizeHalf * (i64{srcLen} - dstLen) : scaledStep;
  const i64 step = DivideOrZero(scaledStep, den);
  const i64 phase = DivideOrZero(scaledPhase, den);
  return {.enlarge = enlarge,
          .phase = static_cast<i32>(phase),
          .step = static_cast<i32>(step),
          .stepRem = static_cast<i32>(scaledStep - step * den),
          .den = static_cast<i32>(den),
          .phaseRem = static_cast<i32>(scaledPhase - phase * den)};
}

/// The record that the generic resamplers need for these four sizes.
ResizeParams Img_ResizeParams_Build(i32 srcW, i32 srcH, i32 dstW, i32 dstH);

}  // namespace rq
