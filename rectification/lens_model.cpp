/*
 * Measures how far an undistorted grid must be magnified to be filled from the raw frame, and
 * packs that fit with a distortion curve into a transfer. Each direction of the image is reduced
 * to an `Axis`, so horizontal and vertical run through the same code. `Lens_FitFactors` walks the
 * window's border; `MeasureFit` picks the frame to measure on and serves both the transfers and
 * the crop corners.
 */
#include "rectification/lens_model.h"

#include <algorithm>
#include <limits>

#include "base/arithmetic.h"

namespace rq {
namespace {

constexpr f64 kMmPerMicrometre = 0.001;

f64 Ratio(u16 a, u16 b) { return static_cast<f64>(a) / b; }

/// The fields of a `LensDistortionParams` that belong to one axis.
struct Axis {
  f64 sensorPerFrame;  // sensor pixels per frame pixel
  // Window size over grid size: a window of 2000 pixels under a grid of 1000 gives 2.
  f64 framePerGrid;
  f64 centre;
  int windowStart, windowSize;

  f64 OnSensor(f64 x) const { return (x - centre) * sensorPerFrame; }
  f64 GridCentre() const {
    // Carries the centre from the frame to the grid with pixel centres at whole numbers. For a
    // centre of 999.5, a window from 0 and a ratio of 2, this is 499.75 + 0.25 - 0.5 = 499.5.
    return (centre - windowStart) * (1 / framePerGrid) + (0.5 / framePerGrid - 0.5);
  }
};

Axis Horizontal(const LensDistortionParams& p) {
  return {Ratio(p.sensorWindowWidth, p.frameWidth), Ratio(p.windowWidth, p.mapWidth), p.centreX,
          p.windowX, p.windowWidth};
}

Axis Vertical(const LensDistortionParams& p) {
  return {Ratio(p.sensorWindowHeight, p.frameHeight), Ratio(p.windowHeight, p.mapHeight), p.centreY,
          p.windowY, p.windowHeight};
}

/// The fit of the axis `across`: the least magnification on the two sides of the window that bound
/// it. Nothing if a side leaves the curve.
std::optional<f64> FitAcross(const Axis& across, const Axis& along, const DistortionCurve& curve,
                             f64 pitchMm) {
  f64 least = std::numeric_limits<f64>::max();
  for (const int side : {across.windowStart, across.windowStart + across.windowSize}) {
    // The sides are the outer edges of the border pixels: a window of 100 from 0 is measured at
    // -0.5 and 99.5.
    const f64 fixed = across.OnSensor(side - 0.5);
    for (int i = 0; i < along.windowSize; ++i) {
      // Along the side the samples sit on pixel centres, so they stop half a pixel short of the
      // corners.
      const f64 moving = along.OnSensor(along.windowStart + i);
      const f64 radius = std::sqrt(std::fma(moving, moving, fixed * fixed)) * pitchMm;
      // A NaN radius is not covered either, so meaningless parameters end here and never reach the
      // look-up, whose loop needs a covered radius.
      if (!curve.Covers(radius)) return std::nullopt;
      // The factor is 0.01 rounded to single precision and then widened; a double constant would
      // change the low digits of every fit.
      least = std::min(least, curve.PercentAt(radius) * static_cast<f32>(kPercent));
    }
  }
  // If the border's percentages run from 3 to 5, the fit is 1.03.
  return 1 + least;
}

/// `params` for a frame and grid of another size that cover each other. The centre is not set.
LensDistortionParams WithWholeFrame(LensDistortionParams params, u16 width, u16 height) {
  params.frameWidth = params.mapWidth = params.windowWidth = width;
  params.frameHeight = params.mapHeight = params.windowHeight = height;
  params.windowX = params.windowY = 0;
  return params;
}

LensDistortionParams InReferenceFrame(const LensDistortionParams& params) {
  LensDistortionParams reference = WithWholeFrame(params, params.refWidth, params.refHeight);
  // Half a pixel is added before scaling and taken off after it, so edges match edges: 1999.5 in a
  // frame of 4000 becomes 2000 / 4 - 0.5 = 499.5 in a reference of 1000.
  reference.centreX = (params.centreX + 0.5) * Ratio(params.refWidth, params.frameWidth) - 0.5;
  reference.centreY = (params.centreY + 0.5) * Ratio(params.refHeight, params.frameHeight) - 0.5;
  return reference;
}

struct Fit {
  f64 x, y;

  f64 Least() const { return std::min(x, y); }
};

std::optional<Fit> MeasureFit(const LensDistortionParams& params, const LensTable& table,
                              LensDirection direction) {
  // One nonzero side is enough to select the reference frame. Inverse fits are measured on the
  // frame's own border.
  const bool onReference =
      direction == LensDirection::kForward && (params.refWidth != 0 || params.refHeight != 0);
  const LensDistortionParams measured = onReference ? InReferenceFrame(params) : params;
  Fit fit;
  const u32 code =
      Lens_FitFactors(&fit.x, &fit.y, &measured, table.heights, table.percents, table.count);
  // Both failure codes become an empty result, so the callers report their own. `fit` is unset in
  // that case and is not read.
  return code == kLensOk ? std::optional(fit) : std::nullopt;
}

Fit ApplyRule(const Fit& measured, FitRule rule) {
  if (rule == FitRule::kPerAxis) return measured;
  // The smaller fit suits both axes, because the larger one would reach beyond the frame on the
  // other axis.
  const f64 both = rule == FitRule::kUniform ? RoundedToSingle(measured.Least()) : 1;
  return {both, both};
}

AxisTransfer TransferAlong(const Axis& axis, f64 fit, LensDirection direction) {
  const bool forward = direction == LensDirection::kForward;
  // The curve is read at an ideal radius going forward, which includes the fit, and at a distorted
  // radius going back, which does not.
  const f64 sensorScale =
      forward ? axis.sensorPerFrame * axis.framePerGrid * fit : axis.sensorPerFrame;
  // The two directions are reciprocal: 2 frame pixels per grid pixel and a fit of 1.1 give 2.2
  // forward and 1 / 2.2 back.
  const f64 frameScale = forward ? fit * axis.framePerGrid : 1 / axis.framePerGrid / fit;
  const f64 from = forward ? axis.GridCentre() : axis.centre;
  const f64 to = forward ? axis.centre : axis.GridCentre();
  // The offsets are the starting centre times each scale, so that one fused step computes scale (x
  // - from).
  return {fit, sensorScale, sensorScale * from, frameScale, frameScale * from, to};
}

/// `params` for a frame that shows the whole sensor.
LensDistortionParams OfWholeSensor(const LensDistortionParams& params) {
  // The frame keeps its size, so the copied centre remains valid.
  LensDistortionParams whole = WithWholeFrame(params, params.frameWidth, params.frameHeight);
  whole.sensorWindowWidth = params.sensorWidth;
  whole.sensorWindowHeight = params.sensorHeight;
  return whole;
}

/// `params` for a `width` x `height` frame that shows the sensor window `crop`.
LensDistortionParams OfSensorWindow(const LensDistortionParams& params, u16 width, u16 height,
                                    const u16 crop[4]) {
  const auto centre = [](f64 x, f64 sensorPerFrame, f64 origin, f64 imagePerSensor) {
    // From frame pixels to sensor, to the window's origin, to image pixels. A centre of 999.5 at 2
    // sensor pixels per frame pixel is 2000; less an origin of 1000 and times 0.25, it ends at 250
    // - 0.5 = 249.5.
    return std::fma(std::fma(sensorPerFrame, x + 0.5, -origin), imagePerSensor, -0.5);
  };
  LensDistortionParams window = WithWholeFrame(params, width, height);
  // Without a reference the fit is measured on the window's own border.
  window.refWidth = window.refHeight = 0;
  window.sensorWindowX = crop[0];
  window.sensorWindowY = crop[1];
  window.sensorWindowWidth = crop[2];
  window.sensorWindowHeight = crop[3];
  // The ratio of sensor to frame size presumes that the incoming frame shows the whole sensor.
  window.centreX = centre(params.centreX, Ratio(params.sensorWidth, params.frameWidth), crop[0],
                          Ratio(width, crop[2]));
  window.centreY = centre(params.centreY, Ratio(params.sensorHeight, params.frameHeight), crop[1],
                          Ratio(height, crop[3]));
  return window;
}

}  // namespace

void Lens_PointRescale(f64* outX, f64* outY, u16 newWidth, u16 newHeight, u16 oldWidth,
                       u16 oldHeight, f64 x, f64 y) {
  *outX = RescaleCoordinate(x, Ratio(newWidth, oldWidth));
  *outY = RescaleCoordinate(y, Ratio(newHeight, oldHeight));
}

u32 Lens_FitFactors(f64* fitX, f64* fitY, const LensDistortionParams* params, const f64* heights,
                    const f64* percents, u8 n) {
  const LensTable table{heights, percents, n};
  if (!table.Usable()) return kLensErrNoTable;
  // The table is extended before it is inverted, so the fit follows the same extended curve that
  // forward transfers use.
  const DistortionCurve curve = DistortionCurve::InverseOfExtension(table);
  const f64 pitchMm = params->pixelPitchUm * kMmPerMicrometre;
  // The axes swap roles: the horizontal fit comes from the left and right sides, the vertical one
  // from the top and bottom.
  const auto x = FitAcross(Horizontal(*params), Vertical(*params), curve, pitchMm);
  const auto y = FitAcross(Vertical(*params), Horizontal(*params), curve, pitchMm);
  if (!x || !y) return kLensErrCornerBeyond;
  *fitX = *x;
  *fitY = *y;
  return kLensOk;
}

u32 Lens_CropCorners(f64 outX[4], f64 outY[4], const LensDistortionParams* params, u16 width,
                     u16 height, const u16 crop[4], const f64* heights, const f64* percents, u8 n,
                     u8 uniformFit) {
  const LensTable table{heights, percents, n};
  if (!table.Usable()) return kLensErrNoTable;
  const LensDistortionParams window = OfSensorWindow(*params, width, height, crop);
  const auto wholeFit = MeasureFit(OfWholeSensor(*params), table, LensDirection::kForward);
  const auto windowFit = MeasureFit(window, table, LensDirection::kForward);
  if (!wholeFit || !windowFit) return kLensErrCropCorners;

  // A point leaves the window's image through that image's fit and enters the whole frame through
  // the inverse of the other: 1.05 and 1.10 give a factor of 0.955.
  const f64 shrink = uniformFit ? 1 / wholeFit->Least() : 1;
  const f64 magnify = uniformFit ? windowFit->Least() : 1;
  const auto inFrame = [&](f64 fromCentre, f64 scale, f64 centre) {
    return std::fma(magnify, fromCentre * scale * shrink, centre);
  };
  // Frame pixels per image pixel: a crop of 2000 shown 500 wide is 4 sensor pixels each, and a
  // frame at half the sensor's resolution makes that 2.
  const f64 scaleX = Ratio(crop[2], width) * Ratio(params->frameWidth, params->sensorWidth);
  const f64 scaleY = Ratio(crop[3], height) * Ratio(params->frameHeight, params->sensorHeight);
  // The image's outer edge is carried over, then moved half a frame pixel inwards to a pixel
  // centre. At scale 1 and without fits, a width of 1000 centred on 499.5 gives 0 on the left and
  // 999 on the right.
  outX[0] = outX[3] = inFrame(-0.5 - window.centreX, scaleX, params->centreX + 0.5);
  outX[1] = outX[2] = inFrame(width - 0.5 - window.centreX, scaleX, params->centreX - 0.5);
  outY[0] = outY[1] = inFrame(-0.5 - window.centreY, scaleY, params->centreY + 0.5);
  outY[2] = outY[3] = inFrame(height - 0.5 - window.centreY, scaleY, params->centreY - 0.5);
  return kLensOk;
}

std::optional<LensTransfer> MakeLensTransfer(const LensDistortionParams& params,
                                             const LensTable& table, LensDirection direction,
                                             FitRule rule) {
  // The fit is measured even under `kNone`, so a table that does not reach the window's border
  // yields no transfer under any rule.
  const auto measured = MeasureFit(params, table, direction);
  if (!measured) return std::nullopt;
  const Fit fit = ApplyRule(*measured, rule);
  return LensTransfer{TransferAlong(Horizontal(params), fit.x, direction),
                      TransferAlong(Vertical(params), fit.y, direction),
                      params.pixelPitchUm * kMmPerMicrometre,
                      direction == LensDirection::kForward ? DistortionCurve::Forward(table)
                                                           : DistortionCurve::Inverse(table)};
}

}  // namespace rq
