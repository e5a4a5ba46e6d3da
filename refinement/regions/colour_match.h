// The test that every colour-guided step shares: whether a pixel looks like another one.
#pragma once

#include <algorithm>
#include <array>

#include "base/arithmetic.h"
#include "base/plane.h"
#include "base/simd.h"

namespace rq {

using Colour = std::array<u8, kColourPlanes>;

/// The pixel (x, y) of the planar image whose first plane is `image`.
inline Colour ColourAt(ConstPlane8 image, int x, int y) {
  return {image.At(x, y), image.Channel(1).At(x, y), image.Channel(2).At(x, y)};
}

/// The largest differences at which two colours still match; nothing matches a negative one.
struct ColourTolerance {
  int luma;
  int chroma;

  /// For differences that must stay below the two thresholds.
  static ColourTolerance Below(u8 lumaThreshold, u8 chromaThreshold) {
    return {lumaThreshold - 1, chromaThreshold - 1};
  }

  int OfPlane(int plane) const { return plane == 0 ? luma : chroma; }
  bool MatchesAnything() const { return luma >= 0 && chroma >= 0; }

  bool Matches(const Colour& a, const Colour& b) const {
    return AbsDiff(a[0], b[0]) <= luma && AbsDiff(a[1], b[1]) <= chroma &&
           AbsDiff(a[2], b[2]) <= chroma;
  }
};

inline constexpr ColourTolerance kAnyColour{255, 255};

/// Compares a vector of pixels of a planar image with one reference colour per lane of `D`.
/// The tolerance must match something.
template <typename D>
class ColourMatcher {
 public:
  using Bytes = hn::Vec<D>;

  /// The references are the pixels from (x, y) on.
  ColourMatcher(D d, ConstPlane8 image, int x, int y, ColourTolerance tolerance)
      : planeStride_(image.stride * image.height) {
    for (int c = 0; c < kColourPlanes; ++c) {
      SetRange(c, hn::LoadU(d, &image.Channel(c).At(x, y)), tolerance);
    }
  }

  /// Every lane has the reference `colour`.
  ColourMatcher(D d, ConstPlane8 image, const Colour& colour, ColourTolerance tolerance)
      : planeStride_(image.stride * image.height) {
    for (int c = 0; c < kColourPlanes; ++c) SetRange(c, hn::Set(d, colour[c]), tolerance);
  }

  /// Zero in the lanes that match. `pixels` points into the image's first plane.
  HWY_INLINE Bytes Excess(const u8* pixels) const {
    return hn::Or(hn::Or(PlaneExcess(pixels, 0), PlaneExcess(pixels, 1)), PlaneExcess(pixels, 2));
  }

 private:
  void SetRange(int c, Bytes reference, ColourTolerance tolerance) {
    const Bytes slack = hn::Set(D(), SaturateCast<u8>(tolerance.OfPlane(c)));
    lowest_[c] = hn::SaturatedSub(reference, slack);
    span_[c] = hn::Sub(hn::SaturatedAdd(reference, slack), lowest_[c]);
  }

  // A sample below the range wraps to above it, so one comparison tests both ends.
  HWY_INLINE Bytes PlaneExcess(const u8* pixels, int c) const {
    const Bytes samples = hn::LoadU(D(), pixels + c * planeStride_);
    return hn::SaturatedSub(hn::Sub(samples, lowest_[c]), span_[c]);
  }

  Bytes lowest_[kColourPlanes];
  Bytes span_[kColourPlanes];
  ptrdiff_t planeStride_;
};

}  // namespace rq
