#include "rectification/remap_table.h"

#include <algorithm>

#include "base/simd.h"
#include "rectification/registry.h"
#include "rectification/source_cell.h"

namespace rq {
namespace {

/// The pixels that go through all passes at a time: few enough that the divisions of one span
/// overlap with the work on the span before.
constexpr int kSpan = 32;

/// The two lanes are x and y, as in a map.
using PointTag = hn::FixedTag<f64, kMapEntryValues>;
using PointLanes = hn::Vec<PointTag>;

/// As many points as a vector holds, up to two, each in a pair of lanes. A lane goes through the
/// same operations as it would in a `PointTag`, so that both give the same bits.
using PointsTag = hn::CappedTag<f64, 2 * kMapEntryValues>;

template <typename D>
constexpr int PointsIn(D d) {
  return static_cast<int>(hn::MaxLanes(d)) / kMapEntryValues;
}

HWY_INLINE PointLanes PointOf(f64 x, f64 y) {
  return hn::InterleaveLower(hn::Set(PointTag(), x), hn::Set(PointTag(), y));
}

/// `first`, and in the next point, `first` plus `step`.
template <typename D>
HWY_INLINE hn::Vec<D> Consecutive(D d, PointLanes first, PointLanes step) {
  if constexpr (PointsIn(D()) == 2) {
    return hn::Combine(d, first + step, first);
  } else {
    return first;
  }
}

/// `point` in every point.
template <typename D>
HWY_INLINE hn::Vec<D> Repeated(D d, PointLanes point) {
  if constexpr (PointsIn(D()) == 2) {
    return hn::Combine(d, point, point);
  } else {
    return point;
  }
}

template <typename D>
HWY_INLINE PointLanes FirstPoint(D /*d*/, hn::Vec<D> points) {
  if constexpr (PointsIn(D()) == 2) {
    return hn::LowerHalf(points);
  } else {
    return points;
  }
}

/// For each point, the entry `offset` values beyond its `starts`.
template <typename D>
HWY_INLINE hn::Vec<D> LoadPoints(D d, const UndistortMap* const* starts, ptrdiff_t offset) {
  if constexpr (PointsIn(D()) == 2) {
    return hn::Combine(d, hn::LoadU(PointTag(), starts[1] + offset),
                       hn::LoadU(PointTag(), starts[0] + offset));
  } else {
    return hn::LoadU(d, starts[0] + offset);
  }
}

template <typename V>
HWY_INLINE V Lerp(V from, V to, V fraction) {
  return from + fraction * (to - from);
}

/// For each point, interpolates between the map entry at its `topLeft` and those `right` and `down`
/// values further on.
template <typename D>
HWY_INLINE hn::Vec<D> Interpolate(D d, const UndistortMap* const* topLeft, ptrdiff_t right,
                                  ptrdiff_t down, hn::Vec<D> fraction) {
  const auto entry = [&](ptrdiff_t offset) { return LoadPoints(d, topLeft, offset); };
  const hn::Vec<D> across = hn::DupEven(fraction);
  return Lerp(Lerp(entry(0), entry(right), across), Lerp(entry(down), entry(down + right), across),
              hn::DupOdd(fraction));
}

/// Beyond the grid both neighbours are the border entry. The fraction still multiplies their
/// difference, so a position that is not finite gives NaN, which is outside.
PointLanes LookUpClamped(const RemapGeometry& geometry, f64 u, f64 v) {
  const int width = geometry.mapW, height = geometry.mapH;
  const int column = std::clamp(SaturateCast<int>(u), 0, width - 1);
  const int row = std::clamp(SaturateCast<int>(v), 0, height - 1);
  const int right = u >= 0 && column < width - 1 ? kMapEntryValues : 0;
  const int down = v >= 0 && row < height - 1 ? kMapEntryValues * width : 0;
  const UndistortMap* const topLeft[] = {geometry.Entry(column, row)};
  return Interpolate(PointTag(), topLeft, right, down, PointOf(u - column, v - row));
}

/// Replaces the positions of the points of `d` at `positions` by those in the raw image, if all of
/// them lie before the grid's `last` column and row. Otherwise writes nothing and returns false.
template <typename D>
HWY_INLINE bool LookUpInside(D d, f64* HWY_RESTRICT positions, const Plane<const UndistortMap>& map,
                             PointLanes last) {
  const hn::Vec<D> at = hn::LoadU(d, positions);
  if (HWY_UNLIKELY(!hn::AllTrue(d, hn::And(at >= hn::Zero(d), at < Repeated(d, last))))) {
    return false;
  }
  const UndistortMap* topLeft[PointsIn(D())];
  for (int k = 0; k < PointsIn(D()); ++k) {
    const f64* const point = positions + kMapEntryValues * k;
    const ptrdiff_t index = static_cast<ptrdiff_t>(point[1]) * map.stride +
                            static_cast<ptrdiff_t>(point[0]) * kMapEntryValues;
    PrefetchBelow(map, index);
    topLeft[k] = map.data + index;
  }
  hn::StoreU(Interpolate(d, topLeft, kMapEntryValues, map.stride, at - hn::Trunc(at)), d,
             positions);
  return true;
}

/// Replaces positions in the undistorted grid by those in the raw image.
void LookUp(f64* HWY_RESTRICT positions, int count, const RemapGeometry& geometry) {
  const Plane<const UndistortMap> map{geometry.map, kMapEntryValues * geometry.mapW, geometry.mapH};
  const PointLanes last = PointOf(geometry.mapW - 1, geometry.mapH - 1);
  const auto lookUpPoint = [&](f64* position) {
    if (!LookUpInside(PointTag(), position, map, last)) {
      hn::StoreU(LookUpClamped(geometry, position[0], position[1]), PointTag(), position);
    }
  };
  constexpr int kPoints = PointsIn(PointsTag());
  int i = 0;
  for (; i + kPoints <= count; i += kPoints) {
    f64* const position = positions + kMapEntryValues * i;
    if (HWY_LIKELY(LookUpInside(PointsTag(), position, map, last))) continue;
    for (int k = 0; k < kPoints; ++k) lookUpPoint(position + kMapEntryValues * k);
  }
  for (; i < count; ++i) lookUpPoint(positions + kMapEntryValues * i);
}

/// Walks along a rectified row, stepping the homography by additions.
class RowWalk {
 public:
  RowWalk(const Mat3& h, int x, int y)
      : numeratorStep_(PointOf(h[0], h[3])), denominatorStep_(PointOf(h[6], h[6])) {
    const Vec3 start = RowStartOf(h, x, y);
    numerator_ = PointOf(start[0], start[1]);
    denominator_ = PointOf(start[2], start[2]);
  }

  /// Writes where the next `count` pixels lie in the undistorted grid. Each point of a vector takes
  /// as many steps as there are points, so every point sees the additions of a walk by one pixel.
  void Next(f64* HWY_RESTRICT positions, int count) {
    const PointsTag d;
    constexpr int kPoints = PointsIn(d);
    int i = 0;
    if (count >= kPoints) {
      auto numerator = Consecutive(d, numerator_, numeratorStep_);
      auto denominator = Consecutive(d, denominator_, denominatorStep_);
      const auto numeratorStep = Repeated(d, numeratorStep_);
      const auto denominatorStep = Repeated(d, denominatorStep_);
      for (; i + kPoints <= count; i += kPoints) {
        hn::StoreU(numerator / denominator, d, positions + kMapEntryValues * i);
        for (int k = 0; k < kPoints; ++k) {
          numerator = numerator + numeratorStep;
          denominator = denominator + denominatorStep;
        }
      }
      numerator_ = FirstPoint(d, numerator);
      denominator_ = FirstPoint(d, denominator);
    }
    for (; i < count; ++i) {
      hn::StoreU(numerator_ / denominator_, PointTag(), positions + kMapEntryValues * i);
      numerator_ = numerator_ + numeratorStep_;
      denominator_ = denominator_ + denominatorStep_;
    }
  }

 private:
  PointLanes numeratorStep_, denominatorStep_;
  PointLanes numerator_, denominator_;
};

void WriteEntries(RemapLut entries, const f64* positions, int count, int srcW, int srcH) {
  ForEachVector<f64>(count, [=](auto d, int i) {
    hn::Vec<decltype(d)> x, y;
    hn::LoadInterleaved2(d, positions + kMapEntryValues * i, x, y);
    const SourceCells cells(d, x, y, srcW, srcH);
    const auto one = hn::Set(d, 1), scale = hn::Set(d, kRemapWeightOne);
    cells.Store(cells.index, entries.topLeftIndex + i);
    cells.Store((cells.column + one - x) * scale, entries.leftWeight + i);
    cells.Store((cells.row + one - y) * scale, entries.topWeight + i);
  });
}

}  // namespace

RemapLut RemapLutAt(u8* storage, size_t count) {
  u16* const weights = reinterpret_cast<u16*>(storage + count * sizeof(u32));
  return {reinterpret_cast<u32*>(storage), weights, weights + count};
}

void BuildRemapRow(RemapLut entries, const RemapGeometry& geometry, int x, int y, int count) {
  const bool onGrid = x >= 0 && x + count <= geometry.mapW && y < geometry.mapH;
  if (onGrid && geometry.homography == kIdentity3) {
    WriteEntries(entries, geometry.Entry(x, y), count, geometry.srcW, geometry.srcH);
    return;
  }
  RowWalk walk(geometry.homography, x, y);
  for (int first = 0; first < count; first += kSpan) {
    const int span = std::min(kSpan, count - first);
    HWY_ALIGN f64 positions[kMapEntryValues * kSpan];
    walk.Next(positions, span);
    LookUp(positions, span, geometry);
    WriteEntries(entries.From(first), positions, span, geometry.srcW, geometry.srcH);
  }
}

RemapLayout::RemapLayout(u16 outW, u32 padMode, u16 padColumns, const u16 rect[4])
    : region(WarpRegion::Of(rect)),
      stride(outW + EffectivePadding(padMode, padColumns)),
      shift(padMode == kPadLeft ? padColumns : 0) {
  if (padMode == kPadRight && RectRegistry().paddingSide == 1) {
    region.x0 = std::max<int>(region.x0, outW);
    region.x1 = std::min(region.x1, stride);
  }
}

void Rect_RemapLut_Build(u32* topLeftIndex, u16* leftWeight, u16* topWeight, u16 srcW, u16 srcH,
                         u16 mapW, u16 mapH, u16 outW, u32 padMode, u16 padColumns, const f64 H[9],
                         const UndistortMap* map, const u16 rect[4]) {
  BuildRemapLut({topLeftIndex, leftWeight, topWeight}, {Load<Mat3>(H), map, mapW, mapH, srcW, srcH},
                {outW, padMode, padColumns, rect}, BuildRemapRow, Threading::kParallel);
}

void BuildRemapLut(RemapLut lut, const RemapGeometry& geometry, const RemapLayout& layout,
                   decltype(BuildRemapRow)& buildRow, Threading threading) {
  const WarpRegion& region = layout.region;
  const auto row = [&](int y) {
    buildRow(lut.From(region.RowStart(y, layout.stride)), geometry, region.x0 - layout.shift, y,
             region.Width());
  };
  ForEachRowOf(region, row, threading);
}

}  // namespace rq
