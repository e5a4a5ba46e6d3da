#include "rectification/undistort_map.h"

#include <cmath>

#include "base/arithmetic.h"
#include "base/simd.h"
#include "rectification/warp_region.h"

namespace rq {
namespace {

/// `hn::StoreInterleaved2`. Its NEON form for a single f64 lane sends GCC 12 into an endless loop
/// here.
template <typename D>
HWY_INLINE void StorePositions(hn::Vec<D> x, hn::Vec<D> y, D d, UndistortMap* out) {
  if constexpr (hn::MaxLanes(D()) == 1) {
    hn::StoreU(x, d, out);
    hn::StoreU(y, d, out + 1);
  } else {
    hn::StoreInterleaved2(x, y, d, out);
  }
}

}  // namespace

u32 Lens_UndistortMapBuild(UndistortMap* map, const LensDistortionParams* params,
                           const f64* heights, const f64* percents, u8 n, u8 inverse, f64* fitX,
                           f64* fitY, u8 uniformFit) {
  const MapRows rows(*params, {heights, percents, n},
                     inverse ? LensDirection::kInverse : LensDirection::kForward,
                     uniformFit ? FitRule::kUniform : FitRule::kPerAxis);
  if (!rows.ReportFit(fitX, fitY)) return rows.Code();
  ForEachRowOf({0, params->mapWidth, 0, params->mapHeight},
               [&](int y) { rows.Write(map + kMapEntryValues * Area(params->mapWidth, y), y); });
  return rows.Code();
}

MapRows::Terms::Terms(const AxisTransfer& axis, int count)
    : squaredOnSensor(count), fromCentre(count) {
  for (int i = 0; i < count; ++i) {
    squaredOnSensor[i] = Square(axis.OnSensor(i));
    fromCentre[i] = axis.FromCentre(i);
  }
}

MapRows::MapRows(const LensDistortionParams& params, const LensTable& table,
                 LensDirection direction, FitRule rule) {
  if (!table.Usable()) return;
  code_ = kLensErrInvert;
  lens_ = MakeLensTransfer(params, table, direction, rule);
  if (!lens_) return;
  columns_ = Terms(lens_->x, params.mapWidth);
  rows_ = Terms(lens_->y, params.mapHeight);
  code_ = TableCoversMap() ? kLensOk : kLensErrBeyondTable;
}

bool MapRows::ReportFit(f64* fitX, f64* fitY) const {
  if (!lens_) return false;
  *fitX = lens_->x.fit;
  *fitY = lens_->y.fit;
  return true;
}

f64 MapRows::Radius(int x, int y) const {
  return std::sqrt(rows_.squaredOnSensor[y] + columns_.squaredOnSensor[x]) * lens_->pitchMm;
}

bool MapRows::TableCoversMap() const {
  const int right = Width() - 1;
  const int bottom = Height() - 1;
  if (right < 0 || bottom < 0) return true;
  // Whichever entry is farthest from the centre is a corner.
  const auto covers = [&](int x, int y) { return lens_->curve.Covers(Radius(x, y)); };
  return covers(0, 0) && covers(right, 0) && covers(0, bottom) && covers(right, bottom);
}

void MapRows::Write(UndistortMap* row, int y) const {
  const DistortionCurve& curve = lens_->curve;
  for (int x = 0; x < Width();) {
    const f64 radius = Radius(x, y);
    x = curve.Covers(radius) ? WriteRun(row, x, y, curve.SegmentAt(radius))
                             : WriteBeyond(row, x, y);
  }
}

/// Writes the entries from column `x` on for as long as they lie on `segment`, which the first one
/// does, and returns the next column. A row needs one table search for each such run.
int MapRows::WriteRun(UndistortMap* row, int x, int y, DistortionCurve::Segment segment) const {
  const int width = Width();
  const f64* const squaredX = columns_.squaredOnSensor.data();
  const f64* const fromCentreX = columns_.fromCentre.data();
  const f64 squaredY = rows_.squaredOnSensor[y], fromCentreY = rows_.fromCentre[y];
  const f64 pitchMm = lens_->pitchMm, addX = lens_->x.add, addY = lens_->y.add;

  // Stores whole vectors while they fit the row, and says whether the run ended among them. Lanes
  // past its end are overwritten by the next run.
  const auto runEnds = [&](auto d) {
    const auto all = [d](f64 value) { return hn::Set(d, value); };
    for (const int lanes = hn::Lanes(d); x + lanes <= width; x += lanes) {
      const auto radius = hn::Sqrt(all(squaredY) + hn::LoadU(d, squaredX + x)) * all(pitchMm);
      const auto percent = (radius - all(segment.height)) * all(segment.rise) / all(segment.run) +
                           all(segment.percent);
      const auto factor = all(1) + percent * all(kPercent);
      StorePositions(hn::MulAdd(factor, hn::LoadU(d, fromCentreX + x), all(addX)),
                     hn::MulAdd(factor, all(fromCentreY), all(addY)), d, row + kMapEntryValues * x);
      const auto onSegment = hn::And(radius >= all(segment.low), radius < all(segment.high));
      if (!hn::AllTrue(d, onSegment)) {
        x += hn::FindFirstTrue(d, hn::Not(onSegment));
        return true;
      }
    }
    return false;
  };
  if (!runEnds(hn::ScalableTag<f64>())) runEnds(hn::CappedTag<f64, 1>());
  return x;
}

/// The same for entries beyond the table, which hold the factor of the last entry within it.
int MapRows::WriteBeyond(UndistortMap* row, int x, int y) const {
  const f64 factor = x == 0 ? 1 : 1 + lens_->curve.PercentAt(Radius(x - 1, y)) * kPercent;
  for (; x < Width() && !lens_->curve.Covers(Radius(x, y)); ++x) {
    row[kMapEntryValues * x] = std::fma(factor, columns_.fromCentre[x], lens_->x.add);
    row[kMapEntryValues * x + 1] = std::fma(factor, rows_.fromCentre[y], lens_->y.add);
  }
  return x;
}

}  // namespace rq
