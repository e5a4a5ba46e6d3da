// Maps that hold, for every pixel, where the lens model carries it.
#pragma once

#include <vector>

#include "base/types.h"
#include "rectification/lens_model.h"

namespace rq {

/// An array of positions, x then y, in packed rows. A forward map holds where each pixel of the
/// undistorted grid is found in the raw frame; an inverse map, where each raw pixel lies in the
/// grid.
using UndistortMap = f64;

inline constexpr int kMapEntryValues = 2;
inline constexpr size_t kMapEntryBytes = kMapEntryValues * sizeof(UndistortMap);

constexpr size_t MapBytesOf(const LensDistortionParams& params) {
  return kMapEntryBytes * Area(params.mapWidth, params.mapHeight);
}

/// Builds the `mapWidth` x `mapHeight` map of `params`, and reports its fit: one factor for both
/// axes with `uniformFit`. `kLensErrNoTable` and `kLensErrInvert` leave everything unwritten. After
/// `kLensErrBeyondTable` the map is complete: an entry beyond the table takes the distortion factor
/// of its left neighbour.
u32 Lens_UndistortMapBuild(UndistortMap* map, const LensDistortionParams* params,
                           const f64* heights, const f64* percents, u8 n, u8 inverse, f64* fitX,
                           f64* fitY, u8 uniformFit);

/// Computes any row of a map, for those who use it once and need not keep it.
class MapRows {
 public:
  MapRows(const LensDistortionParams& params, const LensTable& table, LensDirection direction,
          FitRule rule);

  /// What building the whole map returns.
  u32 Code() const { return code_; }

  /// Whether rows can be written. If so, stores the fit.
  bool ReportFit(f64* fitX, f64* fitY) const;

  void Write(UndistortMap* row, int y) const;

 private:
  /// What an entry takes from its row or its column.
  struct Terms {
    std::vector<f64> squaredOnSensor;
    std::vector<f64> fromCentre;

    Terms() = default;
    Terms(const AxisTransfer& axis, int count);
  };

  int Width() const { return static_cast<int>(columns_.fromCentre.size()); }
  int Height() const { return static_cast<int>(rows_.fromCentre.size()); }
  f64 Radius(int x, int y) const;
  bool TableCoversMap() const;
  int WriteRun(UndistortMap* row, int x, int y, DistortionCurve::Segment segment) const;
  int WriteBeyond(UndistortMap* row, int x, int y) const;

  std::optional<LensTransfer> lens_;
  Terms columns_;
  Terms rows_;
  u32 code_ = kLensErrNoTable;
};

}  // namespace rq
