/*
 * Turns a lens's distortion table into a curve with extra extrapolated pairs and finds the
 * straight piece that holds a given radius. Extension appends pairs, and inversion swaps ideal for
 * distorted heights pair by pair; the two inverse factories differ only in which step comes first.
 * A look-up relies on the radius being covered, so `Covers` has to be asked first.
 */
#include "rectification/distortion_curve.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rq {
namespace {

f64 Magnification(f64 percent) { return std::fma(percent, kPercent, 1.0); }

}  // namespace

void Lens_TableExtend(f64* outHeights, f64* outPercents, const f64* heights, const f64* percents,
                      u8 n) {
  if (n < 2) return;
  std::copy_n(heights, n, outHeights);
  std::copy_n(percents, n, outPercents);
  // Each new pair builds on the two before it, appended ones included, so the step in height stays
  // constant.
  for (int k = n; k < n + kExtensionPairs; ++k) {
    outHeights[k] = 2 * outHeights[k - 1] - outHeights[k - 2];
    const f64 last = outPercents[k - 1];
    const f64 next = 2 * last - outPercents[k - 2];
    const bool grows =
        Magnification(next) / Magnification(last) > outHeights[k - 1] / outHeights[k];
    // Heights 1, 2 with percentages 0, -40 would continue to 3 and -80. The magnification ratio
    // 0.2 / 0.6 is below 2 / 3, so -40 is held and the distorted height still grows, from 1.2 to
    // 1.8.
    outPercents[k] = grows ? next : last;
  }
}

DistortionCurve DistortionCurve::Forward(const LensTable& table) {
  DistortionCurve curve;
  Lens_TableExtend(curve.heights_.data(), curve.percents_.data(), table.heights, table.percents,
                   table.count);
  curve.count_ = table.count + kExtensionPairs;
  return curve;
}

DistortionCurve DistortionCurve::Inverse(const LensTable& table) {
  return Forward(Inverted(table).Table());
}

DistortionCurve DistortionCurve::InverseOfExtension(const LensTable& table) {
  return Inverted(Forward(table).Table());
}

DistortionCurve DistortionCurve::Inverted(const LensTable& table) {
  DistortionCurve curve;
  curve.count_ = table.count;
  // The first pair stays (0, 0): the optical centre does not move.
  for (int i = 1; i < table.count; ++i) {
    const f64 distorted = Magnification(table.percents[i]) * table.heights[i];
    curve.heights_[i] = distorted;
    // Height 2 at -10 percent lands at 1.8, and 0.2 / 1.8 gives +11.1 percent, which leads from
    // 1.8 back to 2.
    curve.percents_[i] = (table.heights[i] - distorted) / distorted * 100;
  }
  return curve;
}

DistortionCurve::Segment DistortionCurve::SegmentAt(f64 radius) const {
  // The heights of a damaged table need not ascend, so the bounds are not just the two ends.
  f64 low = -std::numeric_limits<f64>::infinity();
  int j = 0;
  while (!(radius < heights_[j + 1])) low = std::max(low, heights_[++j]);
  return {.low = low,
          .high = std::min(heights_[j + 1], heights_[count_ - 1]),
          .height = heights_[j],
          .percent = percents_[j],
          .run = heights_[j + 1] - heights_[j],
          .rise = percents_[j + 1] - percents_[j]};
}

}  // namespace rq
