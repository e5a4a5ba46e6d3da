// The lens model for single points.
#pragma once

#include <array>

#include "geometry/matrix.h"
#include "rectification/lens_model.h"

namespace rq {

/// The points that a thread takes at a time.
inline constexpr int kPointGrain = 4096;

/// The constants of a point transfer, frozen for use elsewhere. `AxisTransfer` explains them.
struct LensPointParams {
  static constexpr int kPairs = 32;

  f64 sensorScaleX, sensorScaleY, sensorOffsetX, sensorOffsetY;
  f64 frameScaleX, frameScaleY, frameOffsetX, frameOffsetY;
  f64 addX, addY;
  f64 pitchMm;
  std::array<f64, kPairs> heights;  ///< the start of the extended table; zeros after its end
  std::array<f64, kPairs> percents;
  Mat3 matrix;
};

/// Fills `block` for the forward or `inverse` model; without `uniformFit` the fit counts as 1.
/// Returns `kLensOk`, or with nothing written `kLensErrNoTable` or `kLensErrInvert`.
u32 Lens_PointParamsBuild(LensPointParams* block, const LensDistortionParams* params,
                          const f64 matrix[9], const f64* heights, const f64* percents, u8 n,
                          i8 inverse, i8 uniformFit);

/// Carries `count` points (x, y) from the undistorted grid into the raw frame if `toRaw` is 1, else
/// back; `out` may be `in`. `kLensErrNoTable` and `kLensErrPointInvert` leave it unwritten. After
/// `kLensErrPointPass` all points are written, those beyond the table without distortion.
u32 Lens_PointsTransfer(f32* out, const f32* in, u32 count, const LensDistortionParams* params,
                        const f64* heights, const f64* percents, u8 n, u8 toRaw, u8 uniformFit);

/// Stores a word that has no effect on the model. Returns 0.
u32 Lens_Flag_Set(u32 value);

}  // namespace rq
