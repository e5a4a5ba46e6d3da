/*
 * Smooths a 16-bit map with weights taken from both the distance between pixels and their likeness
 * in a guide image. Init stores the settings and builds two lookup tables; the Apply functions
 * then go through FilterMap, which clips the window at the map's edges and calls a single-pixel
 * filter that ends in WeightedMean. The tables reflect the sigmas and radii of their last rebuild,
 * so changing those fields calls for a rebuild before the next Apply. Release empties the spatial
 * kernel, which must be rebuilt before filtering again.
 */
#include "image/variants/guided_bilateral.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "base/arithmetic.h"

namespace rq {
namespace {

struct Offsets {
  int dxFirst, dxLast, dyFirst, dyLast;
};

// The caller decides whether the distance is squared: the spatial kernel passes dx^2 + dy^2, the
// range table the plain difference. With sigma 2, a distance of 8 gives exp(-1).
f32 Falloff(f32 distance, f32 sigma) { return std::exp(-distance * (1 / (2 * Square(sigma)))); }

// The guide is planar, so stepping by pixelCount reaches the same pixel in the next plane. With
// factors 1 and 2, a luma difference of 10 and chroma differences of 4 and 7 give max(10, 14) =
// 14.
f32 RangeWeight(const GuidedBilateralFilter& f, const u8* centre, const u8* neighbour) {
  const auto difference = [&](size_t plane) {
    return AbsDiff(centre[plane * f.pixelCount], neighbour[plane * f.pixelCount]);
  };
  const int index = std::max(f.lumaFactor * difference(0),
                             f.chromaFactor * std::max(difference(1), difference(2)));
  // A doubled chroma difference can reach 510, so the index is limited to the last of the 256
  // entries.
  return f.rangeTable[SaturateCast<u8>(index)];
}

f32 SpatialWeight(const GuidedBilateralFilter& f, int dx, int dy) {
  // Adding the radii makes both offsets start at 0. With radii 2 and 1 a row holds 5 weights, and
  // the centre is at 5 x 1 + 2 = 7.
  return f.spatialKernel[Area(2 * f.radiusX + 1, dy + f.radiusY) + (dx + f.radiusX)];
}

/// The weighted mean of the neighbours that do not hold `skipped`, if they have any weight.
std::optional<i16> WeightedMean(const GuidedBilateralFilter& f, const i16* map, const u8* guide,
                                Offsets window, std::optional<i16> skipped) {
  f32 weights = 0;
  f32 values = 0;
  for (int dy = window.dyFirst; dy <= window.dyLast; ++dy) {
    for (int dx = window.dxFirst; dx <= window.dxLast; ++dx) {
      const ptrdiff_t offset = ptrdiff_t{dy} * f.width + dx;
      // An empty optional equals no sample, so passing nullopt skips nothing.
      if (map[offset] == skipped) continue;
      const f32 weight = RangeWeight(f, guide, guide + offset) * SpatialWeight(f, dx, dy);
      weights += weight;
      values = std::fma(weight, static_cast<f32>(map[offset]), values);
    }
  }
  // Reached when all neighbours were skipped or their weights vanished; dividing would then be 0 /
  // 0. The callers choose the substitute.
  if (weights == 0) return std::nullopt;
  // The fraction is dropped toward zero, so 2.7 becomes 2 and -2.7 becomes -2.
  return static_cast<i16>(SaturateCast<i32>(values / weights));
}

/// Runs a single-pixel filter over the map. Pixels that hold `kept` are copied.
template <typename PixelFilter>
void FilterMap(const GuidedBilateralFilter& f, PixelFilter filter, std::optional<i16> kept) {
  const int rx = f.radiusX;
  const int ry = f.radiusY;
  size_t i = 0;
  for (int y = 0; y < f.height; ++y) {
    for (int x = 0; x < f.width; ++x, ++i) {
      // Copied first, so that a kept pixel needs no further work. The filter reads only the input,
      // and earlier results do not influence later pixels.
      f.output[i] = f.input[i];
      if (f.input[i] == kept) continue;
      // Clipping keeps the pointer offsets inside the map. With radius 3, x = 1 and width 10, dx
      // runs from -1 to 3.
      f.output[i] =
          filter(&f, f.input + i, f.guide + i, -std::min(rx, x), std::min(rx, f.width - 1 - x),
                 -std::min(ry, y), std::min(ry, f.height - 1 - y));
    }
  }
}

}  // namespace

void Img_GuidedBilateral_Init(GuidedBilateralFilter* f, i16* output, const u8* guide,
                              const i16* input, u16 width, u16 height, u16 radiusX, u16 radiusY,
                              u8 mode, f32 sigmaRange, f32 sigmaSpace) {
  f->width = width;
  f->height = height;
  f->radiusX = radiusX;
  f->radiusY = radiusY;
  f->sigmaRange = sigmaRange;
  f->sigmaSpace = sigmaSpace;
  f->guide = guide;
  f->input = input;
  f->output = output;
  f->pixelCount = u32{width} * height;
  f->mode = mode;
  // Both calls read the fields stored above, so they have to come last.
  Img_GuidedBilateral_SetMode(f);
  Img_GuidedBilateral_RebuildTables(f);
}

void Img_GuidedBilateral_Release(GuidedBilateralFilter* f) {
  // Move-assigning an empty vector gives the memory back, whereas clear() would keep the capacity.
  f->spatialKernel = std::vector<f32>();
}

void Img_GuidedBilateral_SetMode(GuidedBilateralFilter* f) {
  constexpr std::array<u16, 3> kChromaFactorOfMode = {2, 1, 0};
  // Also guards the array index below. On a newly constructed filter the factors then stay 0, and
  // the guide has no influence.
  if (f->mode >= kChromaFactorOfMode.size()) return;
  f->lumaFactor = 1;
  f->chromaFactor = kChromaFactorOfMode[f->mode];
}

void Img_GuidedBilateral_RebuildTables(GuidedBilateralFilter* f) {
  Img_GuidedBilateral_RebuildRangeTable(f);
  Img_GuidedBilateral_RebuildSpatialKernel(f);
}

void Img_GuidedBilateral_RebuildRangeTable(GuidedBilateralFilter* f) {
  for (size_t i = 0; i < f->rangeTable.size(); ++i) {
    f->rangeTable[i] = Falloff(static_cast<f32>(i), f->sigmaRange);
  }
}

void Img_GuidedBilateral_RebuildSpatialKernel(GuidedBilateralFilter* f) {
  f->spatialKernel.resize(Area(2 * f->radiusX + 1, 2 * f->radiusY + 1));
  f->kernelSize = static_cast<u32>(f->spatialKernel.size());
  // Taken after the resize, which may move the storage. The loops fill it in the row order that
  // SpatialWeight expects.
  f32* weight = f->spatialKernel.data();
  // The 64-bit offsets keep the squares from overflowing: a radius of 65535 squared exceeds 32
  // signed bits.
  for (i64 dy = -f->radiusY; dy <= f->radiusY; ++dy) {
    for (i64 dx = -f->radiusX; dx <= f->radiusX; ++dx) {
      *weight++ = Falloff(static_cast<f32>(Square(dx) + Square(dy)), f->sigmaSpace);
    }
  }
}

void Img_GuidedBilateral_Apply(GuidedBilateralFilter* f) {
  FilterMap(*f, Img_GuidedBilateral_Pixel, std::nullopt);
}

void Img_GuidedBilateral_ApplyValid(GuidedBilateralFilter* f, u16 invalidCode) {
  // Has to be stored before the run, because the pixel filter takes the code from the struct.
  f->invalidCode = invalidCode;
  FilterMap(*f, Img_GuidedBilateral_PixelValid, static_cast<i16>(invalidCode));
}

void Img_GuidedBilateral_ApplyFill(GuidedBilateralFilter* f, u16 invalidCode) {
  f->invalidCode = invalidCode;
  // No pixel is kept, so invalid ones are filtered too. One without a valid neighbour in its
  // window gets the code back.
  FilterMap(*f, Img_GuidedBilateral_PixelValid, std::nullopt);
}

i16 Img_GuidedBilateral_Pixel(const GuidedBilateralFilter* f, const i16* mapAtPixel,
                              const u8* guideAtPixel, i32 dxFirst, i32 dxLast, i32 dyFirst,
                              i32 dyLast) {
  const Offsets window{dxFirst, dxLast, dyFirst, dyLast};
  return WeightedMean(*f, mapAtPixel, guideAtPixel, window, std::nullopt).value_or(0);
}

i16 Img_GuidedBilateral_PixelValid(const GuidedBilateralFilter* f, const i16* mapAtPixel,
                                   const u8* guideAtPixel, i32 dxFirst, i32 dxLast, i32 dyFirst,
                                   i32 dyLast) {
  // The samples are signed, so the code is reinterpreted to match them: 65535 is compared as -1.
  const auto invalid = static_cast<i16>(f->invalidCode);
  const Offsets window{dxFirst, dxLast, dyFirst, dyLast};
  return WeightedMean(*f, mapAtPixel, guideAtPixel, window, invalid).value_or(invalid);
}

}  // namespace rq
