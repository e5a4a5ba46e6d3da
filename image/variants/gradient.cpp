/*
 * Computes gradient images by running one small rule on the pixels of three consecutive planes.
 * MapPlanes walks the planes and hands the rule a Neighbourhood, which reads the source around the
 * pixel and settles what happens at the edge. The public functions differ only in rule, divisor
 * and margin. Results are written while the source is still being read, so working in place would
 * feed them into later pixels.
 */
#include "image/variants/gradient.h"

#include <cmath>
#include <cstdlib>

#include "base/arithmetic.h"
#include "base/plane.h"

namespace rq {
namespace {

/// One pixel and its neighbours, addressed by their offsets.
struct Neighbourhood {
  ConstPlane8 plane;
  int x, y;

  bool Has(int dx, int dy) const { return plane.Contains(x + dx, y + dy); }
  int At(int dx, int dy) const { return Has(dx, dy) ? plane.At(x + dx, y + dy) : 0; }

  // Each difference runs along the axis (dx, dy), which is (1, 0) or (0, 1).

  int AbsSobel(int dx, int dy) const {
    // Weights 1, 2, 1 across the axis. Swapping dx and dy gives the perpendicular step, so (1, 0)
    // sums three rows of the column to the right.
    const auto smoothed = [&](int cx, int cy) {
      return At(cx - dy, cy - dx) + 2 * At(cx, cy) + At(cx + dy, cy + dx);
    };
    return std::abs(smoothed(dx, dy) - smoothed(-dx, -dy));
  }

  int Backward(int dx, int dy) const { return Has(-dx, -dy) ? At(0, 0) - At(-dx, -dy) : 0; }

  int AbsCentral(int dx, int dy) const {
    return Has(-dx, -dy) && Has(dx, dy) ? std::abs(At(dx, dy) - At(-dx, -dy)) : At(0, 0);
  }
};

/// Writes `rule(pixel)` for every pixel that is at least `margin` from the edges of its plane.
template <typename Rule>
void MapPlanes(Plane8 dst, const u8* src, int margin, Rule rule) {
  for (int channel = 0; channel < kColourPlanes; ++channel) {
    const ConstPlane8 plane = ConstPlane8{src, dst.width, dst.height}.Channel(channel);
    for (int y = margin; y < dst.height - margin; ++y) {
      for (int x = margin; x < dst.width - margin; ++x) {
        dst.Channel(channel).At(x, y) = static_cast<u8>(rule(Neighbourhood{plane, x, y}));
      }
    }
  }
}

}  // namespace

void Img_SobelSum3Planes(u8* dst, const u8* src, u16 width, u16 height) {
  // One Sobel sum is at most 4 x 255 = 1020, so two of them divided by 8 stay within 255. The
  // margin of 1 keeps the reads inside the plane.
  MapPlanes({dst, width, height}, src, 1,
            [](const Neighbourhood& p) { return (p.AbsSobel(1, 0) + p.AbsSobel(0, 1)) / 8; });
}

void Img_SobelXY3Planes(u8* dstX, u8* dstY, const u8* src, u16 width, u16 height) {
  MapPlanes({dstX, width, height}, src, 0, [](const auto& p) { return p.AbsSobel(1, 0) / 4; });
  MapPlanes({dstY, width, height}, src, 0, [](const auto& p) { return p.AbsSobel(0, 1) / 4; });
}

void Img_GradientMagnitude3Planes(u8* dst, const u8* src, u16 width, u16 height) {
  MapPlanes({dst, width, height}, src, 0, [](const Neighbourhood& p) {
    // At most sqrt(2) x 255 / 2, about 180, so the cast to a byte cannot overflow.
    return std::sqrt(Square(p.Backward(1, 0)) + Square(p.Backward(0, 1))) / 2;
  });
}

void Img_CentralDiffXY3Planes(u8* dstX, u8* dstY, const u8* src, u16 width, u16 height) {
  MapPlanes({dstX, width, height}, src, 0, [](const auto& p) { return p.AbsCentral(1, 0); });
  MapPlanes({dstY, width, height}, src, 0, [](const auto& p) { return p.AbsCentral(0, 1); });
}

}  // namespace rq
