// A view of a one-channel image.
#pragma once

#include <type_traits>

#include "base/types.h"

namespace rq {

/// `width` x `height` samples that someone else owns, top row first, rows `stride` samples apart.
template <typename T>
struct Plane {
  T* data = nullptr;
  int width = 0;
  int height = 0;
  ptrdiff_t stride = width;

  T* Row(int y) const { return data + y * stride; }
  T& At(int x, int y) const { return Row(y)[x]; }
  bool Contains(int x, int y) const { return x >= 0 && x < width && y >= 0 && y < height; }

  /// The `w` x `h` samples whose top-left one is (x, y).
  Plane Window(int x, int y, int w, int h) const { return {Row(y) + x, w, h, stride}; }

  /// Plane `index` of an image whose planes follow each other in memory, starting with this one.
  Plane Channel(int index) const { return {Row(index * height), width, height, stride}; }

  operator Plane<const T>() const requires(!std::is_const_v<T>) {
    return {data, width, height, stride};
  }
};

using Plane8 = Plane<u8>;
using Plane16 = Plane<u16>;
using ConstPlane8 = Plane<const u8>;
using ConstPlane16 = Plane<const u16>;

/// The planes of a `PlanarYuv444`, the working colour image: luma, Cb and Cr, one after the other.
inline constexpr int kColourPlanes = 3;

}  // namespace rq
