#include "image/variants/box_mean.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "base/buffer.h"
#include "base/plane.h"
#include "image/border.h"
#include "image/variants/summed_area.h"

namespace rq {
namespace {

/// A plane's size and the window that slides over it.
struct Box {
  u16 w, h;
  u8 rx, ry;

  size_t Pixels() const { return Area(w, h); }
  int WindowArea() const { return (2 * rx + 1) * (2 * ry + 1); }
  u16 PaddedW() const { return w + 2 * rx; }
  u16 PaddedH() const { return h + 2 * ry; }
  size_t PaddedPixels() const { return Area(PaddedW(), PaddedH()); }
  size_t TableEntries() const { return Area(PaddedW() + 1, PaddedH() + 1); }

  void Pad(u8* padded, const u8* src) const {
    Img_PadMirror8u(padded, src, PaddedW(), PaddedH(), w, h, rx, rx, ry, ry);
  }
};

/// The steps of a box mean that depend on the type of its sums.
template <typename Sum>
struct Steps;

template <>
struct Steps<u16> {
  static constexpr auto kSumRows = Img_RowWindowSum32uTo16u;
  static constexpr auto kColumnPrefix = Img_ColPrefix16uTo32u;
  static constexpr auto kSumColumns = Img_ColWindowSum32uTo16u;
  static constexpr auto kDivide = Img_Divide16uTo8u;
};

template <>
struct Steps<u32> {
  static constexpr auto kSumRows = Img_RowWindowSum32u;
  static constexpr auto kColumnPrefix = Img_ColPrefix32u;
  static constexpr auto kSumColumns = Img_ColWindowSum32u;
  static constexpr auto kDivide = Img_Divide32uTo8u;
};

template <typename Sum>
void BoxMean(u8* dst, const u8* src, Box box, u8* padded, u32* table, Sum* sums) {
  if (box.Pixels() == 0) return;
  if (box.WindowArea() == 1) {
    std::memmove(dst, src, box.Pixels());
    return;
  }
  box.Pad(padded, src);

  std::fill_n(table, box.TableEntries(), 0);
  Img_RowPrefix8uTo32u(table, padded, box.PaddedW(), box.PaddedH());
  Steps<Sum>::kSumRows(sums, box.w, box.PaddedH(), table, box.PaddedW() + 1, 0, box.rx);

  std::fill_n(table, box.w, 0);
  Steps<Sum>::kColumnPrefix(table, sums, box.w, box.PaddedH());
  Steps<Sum>::kSumColumns(sums, box.w, box.h, table, box.w, 0, 0, box.ry);

  Steps<Sum>::kDivide(dst, sums, box.w, box.h, static_cast<u16>(box.WindowArea()));
}

template <typename Sum>
struct BoxScratch {
  explicit BoxScratch(Box box)
      : padded(box.PaddedPixels()), table(box.TableEntries()), sums(box.TableEntries()) {}

  Buffer<u8> padded;
  Buffer<u32> table;
  Buffer<Sum> sums;
};

u32 SumOf(ConstPlane8 window) {
  u32 sum = 0;
  for (int y = 0; y < window.height; ++y) {
    sum = std::accumulate(window.Row(y), window.Row(y) + window.width, sum);
  }
  return sum;
}

}  // namespace

void Img_BoxMean8u(u8* dst, const u8* src, u16 w, u16 h, u8 rx, u8 ry) {
  const Box box{w, h, rx, ry};
  BoxScratch<u32> scratch(box);
  BoxMean(dst, src, box, scratch.padded.data(), scratch.table.data(), scratch.sums.data());
}

void Img_BoxMeanPlane8u(u8* dst, const u8* src, u16 w, u16 h, u8 rx, u8 ry, u8* padded, u32* table,
                        u16* sums) {
  BoxMean(dst, src, {w, h, rx, ry}, padded, table, sums);
}

void Img_BoxMean3Planes8u(u8* dst, const u8* src, u16 w, u16 h, u8 rx, u8 ry) {
  BoxScratch<u16> scratch({w, h, rx, ry});
  for (int plane = 0; plane < kColourPlanes; ++plane) {
    const size_t offset = plane * Area(w, h);
    Img_BoxMeanPlane8u(dst + offset, src + offset, w, h, rx, ry, scratch.padded.data(),
                       scratch.table.data(), scratch.sums.data());
  }
}

void Img_BoxMeanDirect3Planes8u(u8* dst, const u8* src, u16 w, u16 h, u8 rx, u8 ry) {
  const Box box{w, h, rx, ry};
  Buffer<u8> scratch(box.PaddedPixels());
  const ConstPlane8 padded{scratch.data(), box.PaddedW(), box.PaddedH()};
  for (int plane = 0; plane < kColourPlanes; ++plane) {
    box.Pad(scratch.data(), src + plane * box.Pixels());
    const Plane8 means = Plane8{dst, w, h}.Channel(plane);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const u32 sum = SumOf(padded.Window(x, y, 2 * rx + 1, 2 * ry + 1));
        means.At(x, y) = static_cast<u8>(sum / box.WindowArea());
      }
    }
  }
}

}  // namespace rq
