/*
 * Moves images and maps between full size and the matcher's size, where the two may only be equal
 * or differ by exactly two. Images are copied or halved, maps copied or doubled, and any other
 * pair of sizes is refused before anything is written.
 */
#include "engine/pipeline/size_fit.h"

#include <algorithm>

#include "base/plane.h"
#include "image/resize.h"
#include "refinement/output/resample.h"

namespace rq {
namespace {

// Both sides must fit exactly: 1280 x 960 is twice 640 x 480, but 1281 x 960 is not.
template <typename T>
bool IsMultiple(Plane<const T> large, Plane<const T> small, int factor) {
  return large.width == factor * small.width && large.height == factor * small.height;
}

template <typename T, typename Upsample>
u32 FitMap(Plane<T> dst, Plane<const T> src, const Upsample& upsample) {
  if (IsMultiple<T>(dst, src, 1)) {
    std::copy_n(src.data, Area(src.width, src.height), dst.data);
  } else if (IsMultiple<T>(dst, src, 2)) {
    upsample();
  } else {
    return kPipeErrSizeMismatch;
  }
  return kPipeOk;
}

}  // namespace

u32 Eng_Image3_Fit(u8* dst, u16 dstW, u16 dstH, const u8* src, u16 srcW, u16 srcH) {
  const Plane8 to{dst, dstW, dstH};
  const ConstPlane8 from{src, srcW, srcH};
  // The source is the larger one here, the reverse of FitMap, so an image is never enlarged.
  if (IsMultiple<u8>(from, to, 1)) {
    std::copy_n(src, kColourPlanes * Area(srcW, srcH), dst);
  } else if (IsMultiple<u8>(from, to, 2)) {
    for (int p = 0; p < kColourPlanes; ++p) {
      Img_Resize8u(to.Channel(p).data, from.Channel(p).data, srcW, srcH, dstW, dstH);
    }
  } else {
    return kPipeErrSizeMismatch;
  }
  return kPipeOk;
}

u32 Eng_Map8_Fit(u8* dst, u16 dstW, u16 dstH, const u8* src, u16 srcW, u16 srcH) {
  return FitMap<u8>({dst, dstW, dstH}, {src, srcW, srcH},
                    [&] { Ref_Upsample2x8u(dst, src, srcW, srcH, 0); });
}

u32 Eng_Map16_Fit(u16* dst, u16 dstW, u16 dstH, const u16* src, u16 srcW, u16 srcH) {
  // kDispNone is passed as the value that marks a pixel without a disparity.
  return FitMap<u16>({dst, dstW, dstH}, {src, srcW, srcH},
                     [&] { Ref_Upsample2x16u(dst, src, srcW, srcH, kDispNone); });
}

}  // namespace rq
