// The two walks along a `ResizeAxis`, which say what each output sample is made of.
//
// For each of `count` outputs in turn, a walk calls `add(source, weight)` for a run of consecutive
// source samples and then `close(output)`. A source past the last of `srcLen` is the last one
// again.
#pragma once

#include <algorithm>
#include <span>
#include <vector>

#include "image/resize_params.h"

namespace rq {

/// Hands out `step`, or one more whenever the remainders add up to a whole.
class AxisStepper {
 public:
  constexpr explicit AxisStepper(const ResizeAxis& axis) : axis_(axis), remainder_(axis.phaseRem) {}

  constexpr int Next() {
    remainder_ += axis_.stepRem;
    if (remainder_ < axis_.den) return axis_.step;
    remainder_ -= axis_.den;
    return axis_.step + 1;
  }

 private:
  ResizeAxis axis_;
  i64 remainder_;
};

/// Area averaging: a source sample that straddles two outputs is split between them.
template <typename Add, typename Close>
constexpr void WalkArea(const ResizeAxis& axis, int srcLen, int count, Add add, Close close) {
  AxisStepper stepper(axis);
  int source = 0;
  int unspent = axis.phase;
  for (int output = 0; output < count; ++output) {
    int room = kResizeOne;
    while (unspent < room) {
      add(source, unspent);
      room -= unspent;
      source = std::min(source + 1, srcLen - 1);
      unspent = stepper.Next();
    }
    add(source, room);
    unspent -= room;
    close(output);
  }
}

/// Linear interpolation: an output that lies before the first source sample repeats it.
template <typename Add, typename Close>
constexpr void WalkLinear(const ResizeAxis& axis, int srcLen, int count, Add add, Close close) {
  AxisStepper stepper(axis);
  int source = 0;
  int fraction = axis.phase;
  for (int output = 0; output < count; ++output) {
    const int next = std::min(source + 1, srcLen - 1);
    const int nextWeight = std::max(fraction, 0);
    add(source, kResizeOne - nextWeight);
    add(next, nextWeight);
    close(output);
    fraction += stepper.Next();
    if (fraction >= kResizeOne) {
      fraction -= kResizeOne;
      source = next;
    }
  }
}

/// The walk that the axis asks for.
template <typename Add, typename Close>
constexpr void WalkAxis(const ResizeAxis& axis, int srcLen, int count, Add add, Close close) {
  if (axis.enlarge) {
    WalkLinear(axis, srcLen, count, add, close);
  } else {
    WalkArea(axis, srcLen, count, add, close);
  }
}

/// One output: the weights of consecutive source samples from `first` on.
struct Taps {
  int first = 0;
  std::span<const u16> weights;
};

/// A walk written down, so that its outputs can be made many times and in any order.
class AxisTaps {
 public:
  /// `srcLen` is at least 1.
  AxisTaps(const ResizeAxis& axis, int srcLen, int count);

  int size() const { return static_cast<int>(runs_.size()); }
  Taps operator[](int output) const {
    const Run& run = runs_[output];
    return {run.first, {weights_.data() + run.offset, run.count}};
  }

 private:
  struct Run {
    int first = 0;
    u32 offset = 0;  ///< into `weights_`
    u32 count = 0;
  };

  std::vector<Run> runs_;
  std::vector<u16> weights_;
};

}  // namespace rq
