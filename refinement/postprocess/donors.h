// Searching a window for pixels that can hand their disparity to a hole of their own colour.
#pragma once

#include <algorithm>

#include "refinement/regions/colour_match.h"
#include "refinement/regions/working_map.h"

namespace rq {

/// How many columns and rows a window has on each side of its pixel.
struct WindowReach {
  u16 x;
  u16 y;
};

/// A rectangle of pixels; `right` and `bottom` are the first column and row outside it.
struct PixelWindow {
  int left;
  int top;
  int right;
  int bottom;

  /// Cut at the borders of `plane`.
  static PixelWindow Around(ConstPlane16 plane, int x, int y, WindowReach reach) {
    return {std::max(x - reach.x, 0), std::max(y - reach.y, 0),
            std::min(x + reach.x + 1, plane.width), std::min(y + reach.y + 1, plane.height)};
  }

  bool IsEmpty() const { return left >= right || top >= bottom; }
  size_t PixelCount() const { return Area(right - left, bottom - top); }
};

/// A map whose values below `kDispNone` are on offer to pixels of a similar colour.
struct Donors {
  /// The colours of a window are tested in strips of this width.
  static constexpr int kStripWidth = hn::MaxLanes(hn::ScalableTag<u8>());

  ConstPlane16 values;
  ConstPlane8 guide;  ///< the first of three planes
  ColourTolerance tolerance;

  /// Calls `visit` with vectors of `d` until it has seen each donor of the window for `colour`
  /// once. The other lanes hold `kDispNone` or more. Values are read up to one such vector beyond
  /// the sides of the window, but never outside its rows.
  template <typename D, typename Visit>
  HWY_INLINE void Search(D d, PixelWindow window, const Colour& colour, const Visit& visit) const {
    if (!tolerance.MatchesAnything()) return;
    if (values.width < kStripWidth) {
      SearchOneByOne(d, window, colour, visit);
      return;
    }
    for (; window.left < window.right; window.left += kStripWidth) {
      SearchStrip(d, window, colour, visit);
    }
  }

  /// A bound on the lanes that `Search` shows in vectors of `lanes`.
  size_t MostLanes(PixelWindow window, int lanes) const {
    if (values.width < kStripWidth) return window.PixelCount() * lanes;
    return Area(window.right - window.left + kStripWidth, window.bottom - window.top);
  }

 private:
  template <typename D, typename Visit>
  HWY_INLINE void SearchStrip(D d, PixelWindow window, const Colour& colour,
                              const Visit& visit) const {
    constexpr int kLanes = hn::MaxLanes(D());
    const hn::ScalableTag<u8> bytes;
    const ColourMatcher matcher(bytes, guide, colour, tolerance);
    const int x = std::min(window.left, values.width - kStripWidth);
    const int columns = std::min(window.right - x, kStripWidth);
    const int skipped = window.left - x;
    const auto inside = hn::AndNot(hn::FirstN(bytes, skipped), hn::FirstN(bytes, columns));
    const auto outside = hn::VecFromMask(bytes, hn::Not(inside));
    const ConstPlane8 pixels = guide.Window(x, window.top, columns, window.bottom - window.top);
    const ConstPlane16 offers = values.Window(x, window.top, pixels.width, pixels.height);
    for (int y = 0; y < pixels.height; ++y) {
      const auto excess = hn::Or(matcher.Excess(pixels.Row(y)), outside);
      HWY_ALIGN i8 misses[kStripWidth];
      hn::Store(hn::VecFromMask(bytes, hn::Ne(excess, hn::Zero(bytes))), bytes,
                reinterpret_cast<u8*>(misses));
      for (int i = 0; i < kStripWidth; i += kLanes) {
        if (i + kLanes <= skipped || i >= columns) continue;
        const auto missed = hn::BitCast(d, LoadWidened(hn::RebindToSigned<D>(), misses + i));
        visit(hn::Or(hn::LoadU(d, offers.Row(y) + i), missed));
      }
    }
  }

  template <typename D, typename Visit>
  HWY_INLINE void SearchOneByOne(D d, PixelWindow window, const Colour& colour,
                                 const Visit& visit) const {
    for (int y = window.top; y < window.bottom; ++y) {
      for (int x = window.left; x < window.right; ++x) {
        if (!tolerance.Matches(colour, ColourAt(guide, x, y))) continue;
        visit(hn::IfThenElse(hn::FirstN(d, 1), hn::Set(d, values.At(x, y)), hn::Set(d, kDispNone)));
      }
    }
  }
};

/// The smallest value on offer in the window, or `kDispNone`.
u16 SmallestDonor(const Donors& donors, PixelWindow window, const Colour& colour);

}  // namespace rq
