// A bilateral filter for signed 16-bit maps whose range weights come from a colour image
// (Petschnigg et al. 2004). Results are truncated toward zero.
#pragma once

#include <array>
#include <vector>

#include "base/types.h"

namespace rq {

/// The modes, which say how much a difference in chroma counts beside one in luma.
inline constexpr u8 kGuideChromaDouble = 0;
inline constexpr u8 kGuideChromaEqual = 1;
inline constexpr u8 kGuideLumaOnly = 2;

/// The caller owns the guide and both maps, which must not overlap.
struct GuidedBilateralFilter {
  u16 width = 0;
  u16 height = 0;
  u16 radiusX = 0;
  u16 radiusY = 0;
  f32 sigmaRange = 0;
  f32 sigmaSpace = 0;
  const u8* guide = nullptr;  ///< three planes: luma and two of chroma
  const i16* input = nullptr;
  i16* output = nullptr;
  u32 pixelCount = 0;
  u32 kernelSize = 0;
  /// exp(-i / (2 sigmaRange^2)), where i is the largest difference of the three planes, each
  /// multiplied by its factor; i is limited to 255.
  std::array<f32, 256> rangeTable{};
  /// exp(-(dx^2 + dy^2) / (2 sigmaSpace^2)) over the window, row by row.
  std::vector<f32> spatialKernel;
  u8 mode = 0;
  u16 lumaFactor = 0;
  u16 chromaFactor = 0;
  u16 invalidCode = 0;  ///< compared with the 16 bits of a sample
};

/// Stores its arguments, sets the factors and builds both tables.
void Img_GuidedBilateral_Init(GuidedBilateralFilter* f, i16* output, const u8* guide,
                              const i16* input, u16 width, u16 height, u16 radiusX, u16 radiusY,
                              u8 mode, f32 sigmaRange, f32 sigmaSpace);

/// Frees the spatial kernel.
void Img_GuidedBilateral_Release(GuidedBilateralFilter* f);

/// Sets the factors from `f->mode`. An unknown mode leaves them as they are.
void Img_GuidedBilateral_SetMode(GuidedBilateralFilter* f);

/// Bring both tables, or one, up to date with the sigmas and radii.
void Img_GuidedBilateral_RebuildTables(GuidedBilateralFilter* f);
void Img_GuidedBilateral_RebuildRangeTable(GuidedBilateralFilter* f);
void Img_GuidedBilateral_RebuildSpatialKernel(GuidedBilateralFilter* f);

/// Filters every pixel over its window, clipped to the map.
void Img_GuidedBilateral_Apply(GuidedBilateralFilter* f);

/// Stores `invalidCode` and filters the other pixels among themselves.
void Img_GuidedBilateral_ApplyValid(GuidedBilateralFilter* f, u16 invalidCode);

/// Like `Img_GuidedBilateral_ApplyValid`, but also fills invalid pixels from valid neighbours.
void Img_GuidedBilateral_ApplyFill(GuidedBilateralFilter* f, u16 invalidCode);

/// One pixel over the given offsets, which lie inside the map and the kernel. 0 when they carry no
/// weight.
i16 Img_GuidedBilateral_Pixel(const GuidedBilateralFilter* f, const i16* mapAtPixel,
                              const u8* guideAtPixel, i32 dxFirst, i32 dxLast, i32 dyFirst,
                              i32 dyLast);

/// The same over the valid neighbours alone. `f->invalidCode` when they carry no weight.
i16 Img_GuidedBilateral_PixelValid(const GuidedBilateralFilter* f, const i16* mapAtPixel,
                                   const u8* guideAtPixel, i32 dxFirst, i32 dxLast, i32 dyFirst,
                                   i32 dyLast);

}  // namespace rq
