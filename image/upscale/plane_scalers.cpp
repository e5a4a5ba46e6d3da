#include "image/upscale/plane_scalers.h"

#include <algorithm>

#include "image/fixed_ratio.h"
#include "image/resize.h"

namespace rq {
namespace {

template <int kSources, int kOutputs>
struct Ratio {};

template <typename T, int... kSources, int... kOutputs>
bool ResizeByOneOf(Plane<T> dst, Plane<const T> src, Ratio<kSources, kOutputs>... /*ratios*/) {
  return (ResizeIfRatio<kSources, kOutputs>(dst, src, Threading::kSerial) || ...);
}

template <typename T>
bool EnlargeByCommonRatio(Plane<T> dst, Plane<const T> src) {
  return ResizeByOneOf(dst, src, Ratio<1, 2>(), Ratio<1, 3>(), Ratio<1, 4>(), Ratio<1, 6>(),
                       Ratio<2, 3>());
}

template <typename T, typename Resample>
void CopyOrResample(Plane<T> dst, Plane<const T> src, Resample resample) {
  if (!CanResize(dst, src)) return;
  if (HasRatio(dst, src, 1, 1)) {
    std::copy_n(src.data, Area(src.width, src.height), dst.data);
    return;
  }
  const ResizeParams params = Img_ResizeParams_Build(src.width, src.height, dst.width, dst.height);
  resample(dst.data, src.data, src.width, src.height, dst.width, dst.height, src.width, dst.width,
           &params, Threading::kSerial);
}

}  // namespace

void Img_Upscale8u(u8* dst, const u8* src, i32 srcW, i32 srcH, i32 dstW, i32 dstH) {
  const Plane8 to{dst, dstW, dstH};
  const ConstPlane8 from{src, srcW, srcH};
  if (EnlargeByCommonRatio(to, from) || ResizeByOneOf(to, from, Ratio<3, 16>())) return;
  if (HasRatio(to, from, 3, 8)) {
    Img_Upscale8u8by3(dst, src, srcW, dstW, dstH);
  } else {
    CopyOrResample(to, from, Img_Resample8u);
  }
}

void Img_Upscale8u8by3(u8* dst, const u8* src, i32 srcW, i32 dstW, i32 dstH) {
  ResizeByOneOf<u8>({dst, dstW, dstH}, {src, srcW, dstH / 8 * 3}, Ratio<3, 8>());
}

void Img_Upscale16u(u16* dst, const u16* src, i32 srcW, i32 srcH, i32 dstW, i32 dstH) {
  const Plane16 to{dst, dstW, dstH};
  const ConstPlane16 from{src, srcW, srcH};
  if (EnlargeByCommonRatio(to, from)) return;
  if (ResizeByOneOf(to, from, Ratio<8, 9>(), Ratio<5, 9>())) return;
  CopyOrResample(to, from, Img_Resample16u);
}

void Img_Downscale16u(u16* dst, const u16* src, i32 srcW, i32 srcH, i32 dstW, i32 dstH) {
  const Plane16 to{dst, dstW, dstH};
  const ConstPlane16 from{src, srcW, srcH};
  if (ResizeByOneOf(to, from, Ratio<2, 1>(), Ratio<3, 1>(), Ratio<4, 1>())) return;
  CopyOrResample(to, from, Img_Resample16u);
}

}  // namespace rq
