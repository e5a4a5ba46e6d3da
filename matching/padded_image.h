// A copy of a colour image around which windows and whole vectors can be read.
#pragma once

#include "base/buffer.h"
#include "base/parallel.h"
#include "image/border.h"
#include "matching/lanes.h"

namespace rq {

class PaddedImage {
 public:
  /// Mirrors the three planes that start with `image` out to `columns` columns, and then by
  /// `margin` pixels on every side.
  PaddedImage(ConstPlane8 image, int columns, int margin)
      : margin_(margin),
        stride_(columns + 2 * margin),
        rows_(image.height + 2 * margin),
        samples_(kColourPlanes * Area(stride_, rows_)) {
    const Plane8 padded{samples_.data(), stride_, rows_};
    ParallelFor(0, kColourPlanes, [&](int channel) {
      PadPlane(padded.Channel(channel), image.Channel(channel), margin, margin, MirrorIndex);
    });
  }

  int stride() const { return stride_; }

  /// Pixel (x, y) of the image, which may lie in the padding.
  ColourPointer At(int x, int y) const {
    return {&samples_[Area(stride_, y + margin_) + x + margin_], ptrdiff_t{stride_} * rows_};
  }

 private:
  int margin_;
  int stride_;
  int rows_;
  Buffer<u8> samples_;
};

}  // namespace rq
