/*
 * Checks the host's images and spreads each format into three full-size planes. CheckInputImage
 * has to pass before a conversion, which reads the descriptor and its planes unchecked.
 */
#include "engine/input_image.h"

#include <algorithm>

#include "base/plane.h"
#include "image/colour.h"

namespace rq {
namespace {

/// How many plane pointers a format uses; 0 for an unknown one.
int PlanesOf(u32 format) {
  switch (format) {
    case kFmtLumaOnly:
      return 1;
    case kFmtYuv420SemiPlanar:
      return 2;
    case kFmtYuv444Planar:
      return kColourPlanes;
    default:
      return 0;
  }
}

}  // namespace

u32 CheckInputImage(const InputImageDesc* desc) {
  if (!desc) return kEngErrNullArg;
  const int planes = PlanesOf(desc->format);
  if (planes == 0) return kEngErrBadFormat;
  // Only the planes that the format uses must be there: a luma image passes with its other two
  // pointers null.
  if (std::count(desc->plane, desc->plane + planes, nullptr) != 0) return kEngErrNullArg;
  return 0;
}

void Eng_InputImage_ToYcc444(u8* dst, const InputImageDesc* desc, i32 width, i32 height) {
  if (desc->format == kFmtYuv420SemiPlanar) {
    Img_SemiPlanar420ToYuv444(dst, desc->plane[0], desc->plane[1], width, height);
  } else if (desc->format == kFmtYuv444Planar || desc->format == kFmtLumaOnly) {
    const size_t area = Area(width, height);
    for (int p = 0; p < kColourPlanes; ++p) {
      // Planes follow each other without gaps, so plane p starts at p * area. A luma image has its
      // one plane repeated in all three.
      std::copy_n(desc->plane[desc->format == kFmtLumaOnly ? 0 : p], area, dst + p * area);
    }
  }
}

Buffer<u8> ConvertedImage(const InputImageDesc& desc, i32 width, i32 height) {
  Buffer<u8> image(kColourPlanes * Area(width, height));
  Eng_InputImage_ToYcc444(image.data(), &desc, width, height);
  return image;
}

InputColourMode ColourModeOf(u32 mainFormat, u32 secondFormat) {
  // A luma main image with a coloured second one still counts as both.
  if (secondFormat != kFmtLumaOnly) return kColourModeBoth;
  return mainFormat == kFmtLumaOnly ? kColourModeLuma : kColourModeMainOnly;
}

}  // namespace rq
