// The lens model: how a camera's raw frame relates to an undistorted grid. The grid is magnified by
// a factor, the fit, so that all of it is filled from inside the raw frame.
#pragma once

#include <cmath>
#include <optional>

#include "base/types.h"
#include "rectification/distortion_curve.h"

namespace rq {

inline constexpr u32 kLensOk = 0xD000;
inline constexpr u32 kLensErrBeyondTable = 0xD114;   ///< a map entry lies beyond the table
inline constexpr u32 kLensErrInvert = 0xD115;        ///< no fit for a map or for point constants
inline constexpr u32 kLensErrPointInvert = 0xD117;   ///< no fit for a point transfer
inline constexpr u32 kLensErrPointPass = 0xD118;     ///< a point lies beyond the table
inline constexpr u32 kLensErrCornerBeyond = 0xD119;  ///< the window's border lies beyond the table
inline constexpr u32 kLensErrNoTable = 0xD11A;       ///< fewer than 2 or more than 22 pairs
inline constexpr u32 kLensErrCropCorners = 0xD121;   ///< no fit for the crop corners

inline constexpr f64 kMicrometresPerMm = 1000;

/// Where a frame lies on its sensor, and a grid on the frame. Pixel centres are whole numbers.
struct LensDistortionParams {
  u16 refWidth, refHeight;  ///< the frame on whose border forward fits are measured; 0 x 0: none
  u16 sensorWidth, sensorHeight;
  u16 frameWidth, frameHeight;  ///< the raw image
  u16 mapWidth, mapHeight;      ///< the undistorted grid
  /// The part of the sensor that the frame shows.
  u16 sensorWindowX, sensorWindowY, sensorWindowWidth, sensorWindowHeight;
  /// The part of the frame that the grid covers.
  u16 windowX, windowY, windowWidth, windowHeight;
  f64 pixelPitchUm;
  f64 centreX, centreY;  ///< the optical centre in frame pixels
  u16 tableCount;
};

/// Moves a point between two resolutions of the same image: x' + 0.5 = (new / old) (x + 0.5).
void Lens_PointRescale(f64* outX, f64* outY, u16 newWidth, u16 newHeight, u16 oldWidth,
                       u16 oldHeight, f64 x, f64 y);

/// The same along one axis, for a `ratio` of new to old size.
inline f64 RescaleCoordinate(f64 x, f64 ratio) { return std::fma(ratio, x + 0.5, -0.5); }

/// Measures the fit of each axis on the window's border. Returns `kLensOk`, or with nothing written
/// `kLensErrNoTable` or `kLensErrCornerBeyond`.
u32 Lens_FitFactors(f64* fitX, f64* fitY, const LensDistortionParams* params, const f64* heights,
                    const f64* percents, u8 n);

/// Where the centres of the corner pixels of a `width` x `height` image of the sensor window `crop`
/// {x, y, w, h} lie in the undistorted frame, clockwise from the top left. Without `uniformFit`
/// both fits count as 1. Returns `kLensOk`, or with nothing written `kLensErrNoTable` or
/// `kLensErrCropCorners`.
u32 Lens_CropCorners(f64 outX[4], f64 outY[4], const LensDistortionParams* params, u16 width,
                     u16 height, const u16 crop[4], const f64* heights, const f64* percents, u8 n,
                     u8 uniformFit);

enum class LensDirection {
  kForward,  ///< from the grid to the raw frame
  kInverse,  ///< from the raw frame to the grid
};

/// How the two measured fits become those of a transfer.
enum class FitRule {
  kUniform,  ///< the smaller one, in single precision, for both axes
  kPerAxis,
  kNone,  ///< 1
};

/// One axis of a transfer: x goes to `add` + F FromCentre(x), where F is the distortion factor at
/// the point's distance from the optical centre.
struct AxisTransfer {
  f64 fit;
  f64 sensorScale, sensorOffset;
  f64 frameScale, frameOffset;
  f64 add;

  /// The distance from the optical centre in sensor pixels.
  f64 OnSensor(f64 x) const { return std::fma(x, sensorScale, -sensorOffset); }
  /// The same distance in the pixels of the result.
  f64 FromCentre(f64 x) const { return std::fma(x, frameScale, -frameOffset); }
};

/// All that is needed to carry points through a lens in one direction.
struct LensTransfer {
  AxisTransfer x, y;
  f64 pitchMm;
  DistortionCurve curve;
};

/// The transfer of a usable table, or nothing if the fit cannot be measured.
std::optional<LensTransfer> MakeLensTransfer(const LensDistortionParams& params,
                                             const LensTable& table, LensDirection direction,
                                             FitRule rule);

}  // namespace rq
