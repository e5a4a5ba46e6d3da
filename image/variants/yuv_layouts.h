// Where the YCbCr layouts keep the samples of pixel (x, y), as offsets into a w x h image.
//
// The `kBlockW` x `kBlockH` pixels of a block share their chroma; w and h are multiples of these.
#pragma once

#include "base/types.h"

namespace rq {

/// The planes Y, Cb and Cr, one after the other.
template <size_t kW, size_t kH>
struct YuvPlanarLayout {
  static constexpr size_t kBlockW = kW;
  static constexpr size_t kBlockH = kH;
  size_t w, h;

  size_t ChromaBytes() const { return w * h / (kW * kH); }
  size_t Luma(size_t x, size_t y) const { return y * w + x; }
  size_t Cb(size_t x, size_t y) const { return w * h + y / kH * (w / kW) + x / kW; }
  size_t Cr(size_t x, size_t y) const { return Cb(x, y) + ChromaBytes(); }
};

using Yuv420Planar = YuvPlanarLayout<2, 2>;
using Yuv422Planar = YuvPlanarLayout<2, 1>;
using PlanarYuv444 = YuvPlanarLayout<1, 1>;

/// For each pair of rows: the upper luma row, a row of Cb and Cr in turn, the lower luma row.
struct Yuv420RowInterleaved {
  static constexpr size_t kBlockW = 2;
  static constexpr size_t kBlockH = 2;
  size_t w, h;

  size_t Luma(size_t x, size_t y) const { return (y / 2 * 3 + y % 2 * 2) * w + x; }
  size_t Cb(size_t x, size_t y) const { return (y / 2 * 3 + 1) * w + x / 2 * 2; }
  size_t Cr(size_t x, size_t y) const { return Cb(x, y) + 1; }
};

/// For each pair of pixels: Y, Cb, Y, Cr.
struct Yuyv422 {
  static constexpr size_t kBlockW = 2;
  static constexpr size_t kBlockH = 1;
  size_t w, h;

  size_t Luma(size_t x, size_t y) const { return 2 * (y * w + x); }
  size_t Cb(size_t x, size_t y) const { return Luma(x / 2 * 2, y) + 1; }
  size_t Cr(size_t x, size_t y) const { return Cb(x, y) + 2; }
};

}  // namespace rq
