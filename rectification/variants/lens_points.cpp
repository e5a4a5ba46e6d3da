/*
 * Applies the lens distortion model to single points instead of a whole map. `PointTransfer`
 * derives the constants for one direction; `Lens_PointParamsBuild` copies them into a block, while
 * `Lens_PointsTransfer` uses them at once and shares the points out among threads. Both test the
 * table first and the transfer second, and write output only after both have passed.
 */
#include "rectification/variants/lens_points.h"

#include <atomic>
#include <cmath>

#include "base/parallel.h"

namespace rq {
namespace {

[[maybe_unused]] u32 flagWord = 0;

/// On the way into the grid a point is multiplied by the fit's reciprocal, where a map divides.
void ShrinkByReciprocal(AxisTransfer& axis, f64 windowSize, f64 mapSize, f64 centre) {
  // With a fit of 0.8 and a window of 2000 on a map of 1000 this is 1.25 * 0.5 = 0.625.
  axis.frameScale = (1 / axis.fit) * (1 / (windowSize / mapSize));
  // The offset is the centre in the new scale, so it has to be derived again whenever `frameScale`
  // changes.
  axis.frameOffset = axis.frameScale * centre;
}

std::optional<LensTransfer> PointTransfer(const LensDistortionParams& params,
                                          const LensTable& table, bool forward, bool uniformFit) {
  const LensDirection direction = forward ? LensDirection::kForward : LensDirection::kInverse;
  auto lens =
      MakeLensTransfer(params, table, direction, uniformFit ? FitRule::kUniform : FitRule::kNone);
  if (lens && !forward) {
    ShrinkByReciprocal(lens->x, params.windowWidth, params.mapWidth, params.centreX);
    ShrinkByReciprocal(lens->y, params.windowHeight, params.mapHeight, params.centreY);
  }
  return lens;
}

/// Returns whether the table covers the point.
bool TransferPoint(f32* out, f64 x, f64 y, const LensTransfer& lens) {
  const auto across = static_cast<f32>(lens.x.OnSensor(x));
  const auto down = static_cast<f32>(lens.y.OnSensor(y));
  // The sensor coordinates and the sum of their squares are held in f32; the sum is widened only
  // for the root. `pitchMm` then turns the radius into the unit in which the table is searched.
  const f64 radius = std::sqrt(f64{std::fma(down, down, across * across)}) * lens.pitchMm;
  const bool covered = lens.curve.Covers(radius);
  // Beyond the table the factor is 1: the point is still scaled and moved, but gets no distortion.
  // The curve is read only at radii it covers.
  const f64 factor = covered ? std::fma(lens.curve.PercentAt(radius), kPercent, 1.0) : 1;
  out[0] = static_cast<f32>(std::fma(factor, lens.x.FromCentre(x), lens.x.add));
  out[1] = static_cast<f32>(std::fma(factor, lens.y.FromCentre(y), lens.y.add));
  return covered;
}

}  // namespace

u32 Lens_PointParamsBuild(LensPointParams* block, const LensDistortionParams* params,
                          const f64 matrix[9], const f64* heights, const f64* percents, u8 n,
                          i8 inverse, i8 uniformFit) {
  const LensTable table{heights, percents, n};
  if (!table.Usable()) return kLensErrNoTable;
  // Zero selects the forward model, and any other value of `inverse` the inverse one.
  const auto lens = PointTransfer(*params, table, inverse == 0, uniformFit);
  if (!lens) return kLensErrInvert;
  using Pairs = decltype(block->heights);
  *block = {.sensorScaleX = lens->x.sensorScale,
            .sensorScaleY = lens->y.sensorScale,
            .sensorOffsetX = lens->x.sensorOffset,
            .sensorOffsetY = lens->y.sensorOffset,
            .frameScaleX = lens->x.frameScale,
            .frameScaleY = lens->y.frameScale,
            .frameOffsetX = lens->x.frameOffset,
            .frameOffsetY = lens->y.frameOffset,
            .addX = lens->x.add,
            .addY = lens->y.add,
            .pitchMm = lens->pitchMm,
            .heights = Load<Pairs>(lens->curve.Heights().data()),
            .percents = Load<Pairs>(lens->curve.Percents().data()),
            .matrix = Load<Mat3>(matrix)};
  return kLensOk;
}

u32 Lens_PointsTransfer(f32* out, const f32* in, u32 count, const LensDistortionParams* params,
                        const f64* heights, const f64* percents, u8 n, u8 toRaw, u8 uniformFit) {
  const LensTable table{heights, percents, n};
  if (!table.Usable()) return kLensErrNoTable;
  const auto lens = PointTransfer(*params, table, toRaw == 1, uniformFit);
  if (!lens) return kLensErrPointInvert;
  // Several chunks may set this at once, hence the atomic. It is never cleared, so one uncovered
  // point decides the result in whatever order the chunks finish.
  std::atomic<bool> beyond = false;
  ParallelChunks(0, SaturateCast<int>(count), kPointGrain, [&](ptrdiff_t first, ptrdiff_t last) {
    for (ptrdiff_t i = 2 * first; i < 2 * last; i += 2) {
      // Both coordinates are passed by value before the pair is written, which is what lets `out`
      // be `in`. Chunks hold whole points: points 4096 to 8191 are floats 8192 to 16383, so no two
      // threads share a pair.
      if (!TransferPoint(out + i, in[i], in[i + 1], *lens)) beyond = true;
    }
  });
  return beyond ? kLensErrPointPass : kLensOk;
}

u32 Lens_Flag_Set(u32 value) {
  flagWord = value;
  return 0;
}

}  // namespace rq
