// A lens's radial distortion as a piecewise linear function of the image height.
#pragma once

#include <array>

#include "base/types.h"
#include "calibration/records.h"

namespace rq {

/// The pairs that `Lens_TableExtend` appends.
inline constexpr int kExtensionPairs = 25;

/// One percent, the unit of distortion.
inline constexpr f64 kPercent = 0.01;

/// A view of `count` pairs: the ideal image height h in millimetres and the distortion d there in
/// percent. The lens moves h to h (1 + d / 100).
struct LensTable {
  const f64* heights;
  const f64* percents;
  u8 count;

  /// The extension needs two pairs, and no record holds more than `kDistortionSlots`.
  bool Usable() const { return count >= 2 && count <= kDistortionSlots; }
};

/// Copies `n` pairs and appends `kExtensionPairs` more along the line through the last two. Where
/// that line would make the distorted height shrink, the last percentage is held. Writes nothing
/// for fewer than two pairs.
void Lens_TableExtend(f64* outHeights, f64* outPercents, const f64* heights, const f64* percents,
                      u8 n);

/// An extended table, ready for look-ups. It is made from a usable `LensTable`.
class DistortionCurve {
 public:
  /// One straight piece of the curve; it applies to the radii in [low, high).
  struct Segment {
    f64 low, high;
    f64 height, percent;  ///< its first pair
    f64 run, rise;        ///< from there to the next pair

    f64 PercentAt(f64 radius) const { return (radius - height) * rise / run + percent; }
  };

  /// From ideal to distorted heights.
  static DistortionCurve Forward(const LensTable& table);
  /// From distorted to ideal heights: the inverted table, extended.
  static DistortionCurve Inverse(const LensTable& table);
  /// From distorted to ideal heights: the extended table, inverted.
  static DistortionCurve InverseOfExtension(const LensTable& table);

  /// Whether `radius` lies below the last height. NaN does not.
  bool Covers(f64 radius) const { return radius < heights_[count_ - 1]; }

  /// The first segment that ends above `radius`, which the curve must cover.
  Segment SegmentAt(f64 radius) const;
  f64 PercentAt(f64 radius) const { return SegmentAt(radius).PercentAt(radius); }

  /// The pairs, followed by zeros.
  using Values = std::array<f64, kDistortionSlots + kExtensionPairs>;
  const Values& Heights() const { return heights_; }
  const Values& Percents() const { return percents_; }

 private:
  DistortionCurve() = default;
  static DistortionCurve Inverted(const LensTable& table);
  LensTable Table() const { return {heights_.data(), percents_.data(), count_}; }

  Values heights_{};
  Values percents_{};
  u8 count_ = 0;
};

}  // namespace rq
