#include "image/upscale/threaded_scalers.h"

#include "base/parallel.h"
#include "image/bands.h"
#include "image/resize.h"
#include "image/upscale/plane_scalers.h"

namespace rq {
namespace {

/// The lines that a thread makes before it widens them, few enough to stay in its cache.
constexpr int kStripLines = 16;

template <typename T>
void BlendLines(Plane<T> lines, Plane<const T> src, const AxisTaps& taps, int first) {
  for (int y = 0; y < lines.height; ++y) BlendRows(lines.Row(y), src, taps[first + y]);
}

template <typename T, typename RowRule>
void WidenLines(Plane<T> dst, Plane<const T> lines, const RowRule& rule) {
  for (int y = 0; y < lines.height; ++y) rule(dst.Row(y), lines.Row(y));
}

/// Enlarges `src` into `dst` if both axes grow by `kRatio`, and tells whether they do.
template <int kRatio, typename T, typename VerticalPass, typename HorizontalPass>
bool EnlargeOnTeam(Plane<T> dst, Plane<const T> src, VerticalPass verticalPass,
                   HorizontalPass horizontalPass) {
  if (!CanResize(dst, src) || !HasRatio(dst, src, 1, kRatio)) return false;
  const AxisTaps taps(BuildResizeAxis(src.height, dst.height), src.height, dst.height);
  const FixedRatioRowRule<1, kRatio> rule(src.width, dst.width);
  ThreadScratch<T> strips(Area(src.width, kStripLines));
  ForEachRowBand(dst.height, dst.width, [&](int first, int last) {
    for (int y = first; y < last; y += kStripLines) {
      const Plane<T> lines{strips.Mine(), src.width, std::min(kStripLines, last - y)};
      verticalPass(lines, src, taps, y);
      horizontalPass(dst.Window(0, y, dst.width, lines.height), lines, rule);
    }
  });
  return true;
}

}  // namespace

void Img_Upscale8u4xParallel(u8* dst, const u8* src, i32 srcW, i32 srcH, i32 dstW, i32 dstH) {
  if (!EnlargeOnTeam<4, u8>({dst, dstW, dstH}, {src, srcW, srcH}, Img_Upscale8u4xV_Rows,
                            Img_Upscale8u4xH_Rows)) {
    Img_Upscale8u(dst, src, srcW, srcH, dstW, dstH);
  }
}

void Img_Upscale16uParallel(u16* dst, const u16* src, i32 srcW, i32 srcH, i32 dstW, i32 dstH) {
  if (!EnlargeOnTeam<2, u16>({dst, dstW, dstH}, {src, srcW, srcH}, Img_Upscale16u2xV_Rows,
                             Img_Upscale16u2xH_Rows)) {
    Img_Upscale16u4xParallel(dst, src, srcW, srcH, dstW, dstH);
  }
}

void Img_Upscale16u4xParallel(u16* dst, const u16* src, i32 srcW, i32 srcH, i32 dstW, i32 dstH) {
  if (!EnlargeOnTeam<4, u16>({dst, dstW, dstH}, {src, srcW, srcH}, Img_Upscale16u4xV_Rows,
                             Img_Upscale16u4xH_Rows)) {
    Img_Upscale16u(dst, src, srcW, srcH, dstW, dstH);
  }
}

void Img_Downscale16uParallel(u16* dst, const u16* src, i32 srcW, i32 srcH, i32 dstW, i32 dstH) {
  const Plane16 to{dst, dstW, dstH};
  const ConstPlane16 from{src, srcW, srcH};
  if (!CanResize(to, from) || !HasRatio(to, from, 2, 1)) {
    Img_Downscale16u(dst, src, srcW, srcH, dstW, dstH);
    return;
  }
  ThreadScratch<u16> lines(srcW);
  ForEachRowBand(dstH, i64{2} * srcW, [&](int first, int last) {
    Img_Downscale16u2x_Rows(to, from, lines.Mine(), first, last);
  });
}

void Img_Resize3Planes8u(u8* dst, const u8* src, i32 dstW, i32 dstH, i32 srcW, i32 srcH) {
  const Plane8 to{dst, dstW, dstH};
  const ConstPlane8 from{src, srcW, srcH};
  if (!CanResize(to, from)) return;
  const auto resizePlane = [&](int index) {
    u8* out = to.Channel(index).data;
    const u8* in = from.Channel(index).data;
    if (dstW > srcW && dstH > srcH) {
      Img_Upscale8u(out, in, srcW, srcH, dstW, dstH);
    } else {
      Img_Resize8u(out, in, srcW, srcH, dstW, dstH, Threading::kSerial);
    }
  };
  SideJob first([&] { resizePlane(0); });
  SideJob second([&] { resizePlane(1); });
  resizePlane(2);
  first.Join();
  second.Join();
}

void Img_Upscale8u4xV_Rows(Plane8 lines, ConstPlane8 src, const AxisTaps& taps, int first) {
  BlendLines(lines, src, taps, first);
}

void Img_Upscale16u2xV_Rows(Plane16 lines, ConstPlane16 src, const AxisTaps& taps, int first) {
  BlendLines(lines, src, taps, first);
}

void Img_Upscale16u4xV_Rows(Plane16 lines, ConstPlane16 src, const AxisTaps& taps, int first) {
  BlendLines(lines, src, taps, first);
}

void Img_Upscale8u4xH_Rows(Plane8 dst, ConstPlane8 lines, const FixedRatioRowRule<1, 4>& rule) {
  WidenLines(dst, lines, rule);
}

void Img_Upscale16u2xH_Rows(Plane16 dst, ConstPlane16 lines, const FixedRatioRowRule<1, 2>& rule) {
  WidenLines(dst, lines, rule);
}

void Img_Upscale16u4xH_Rows(Plane16 dst, ConstPlane16 lines, const FixedRatioRowRule<1, 4>& rule) {
  WidenLines(dst, lines, rule);
}

void Img_Downscale16u2x_Rows(Plane16 dst, ConstPlane16 src, u16* line, int first, int last) {
  ShrinkBoxRows<2>(dst, src, line, first, last);
}

}  // namespace rq
