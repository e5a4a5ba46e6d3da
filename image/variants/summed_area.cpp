/*
 * Computes window sums and means in separate passes over packed planes. A prefix pass turns
 * samples into running sums along rows or columns, a window pass subtracts two table entries per
 * output, and a divide pass turns sums into bytes. The caller owns the tables between passes and
 * must set the first column or row before most of the prefix fills, since they start from what is
 * there.
 */
#include "image/variants/summed_area.h"

#include <algorithm>
#include <array>
#include <limits>

#include "base/plane.h"

namespace rq {
namespace {

constexpr int kArea3x3 = 9;

template <typename Sum, typename T>
void FillRowPrefix(Sum* table, Plane<const T> src) {
  const Plane<Sum> prefix{table, src.width + 1, src.height};
  for (int y = 0; y < src.height; ++y) {
    // The starting value is carried into the whole row, so it cancels when two entries are
    // subtracted. From 0, samples 5 and 7 give 0, 5, 12.
    Sum sum = prefix.At(0, y);
    for (int x = 0; x < src.width; ++x) prefix.At(x + 1, y) = sum += src.At(x, y);
  }
}

template <typename T>
void FillColumnPrefix(u32* table, Plane<const T> src) {
  const Plane<u32> prefix{table, src.width, src.height + 1};
  for (int y = 0; y < src.height; ++y) {
    // Each row builds on the one above, so the rows must be filled from top to bottom.
    for (int x = 0; x < src.width; ++x) prefix.At(x, y + 1) = prefix.At(x, y) + src.At(x, y);
  }
}

/// Differences between table entries that lie 2r + 1 steps of `pitch` entries apart.
template <typename Sum>
void TakeWindowSums(Plane<Sum> dst, const u32* table, ptrdiff_t stride, ptrdiff_t pitch, int r) {
  // With r = 1 the span is 3 entries along a row, or 3 whole rows when `pitch` is the table
  // stride.
  const ptrdiff_t span = (2 * r + 1) * pitch;
  for (int y = 0; y < dst.height; ++y) {
    const u32* row = table + y * stride;
    // Unsigned subtraction stays right after a table entry has wrapped, provided the window's own
    // sum fits 32 bits. There is no edge handling: a row window reads up to entry `dst.width +
    // 2r`, which the table row must hold.
    for (int x = 0; x < dst.width; ++x) dst.At(x, y) = static_cast<Sum>(row[x + span] - row[x]);
  }
}

template <typename Sum>
void Divide(u8* dst, const Sum* src, size_t count, u32 divisor) {
  if (divisor == 0) return;
  // The quotient is cut to its low byte: 2560 / 10 = 256 is stored as 0.
  std::transform(src, src + count, dst, [=](u32 sum) { return static_cast<u8>(sum / divisor); });
}

}  // namespace

void Img_RowPrefix8uTo32u(u32* table, const u8* src, u16 w, u16 h) {
  FillRowPrefix<u32, u8>(table, {src, w, h});
}

void Img_RowPrefix32u(u32* table, const u32* src, u16 w, u16 h) {
  FillRowPrefix<u32, u32>(table, {src, w, h});
}

void Img_RowPrefix16sTo64s(i64* table, const i16* src, u16 w, u16 h) {
  // Column 0 must be 0 before the prefix pass reads it; the other entries are overwritten.
  std::fill_n(table, Area(w + 1, h), 0);
  FillRowPrefix<i64, i16>(table, {src, w, h});
}

void Img_ColPrefix8uTo32u(u32* table, const u8* src, u16 w, u16 h) {
  FillColumnPrefix<u8>(table, {src, w, h});
}

void Img_ColPrefix16uTo32u(u32* table, const u16* src, u16 w, u16 h) {
  FillColumnPrefix<u16>(table, {src, w, h});
}

void Img_ColPrefix32u(u32* table, const u32* src, u16 w, u16 h) {
  FillColumnPrefix<u32>(table, {src, w, h});
}

void Img_RowWindowSum32uTo16u(u16* dst, u16 w, u16 h, const u32* table, u16 tableStride, u16,
                              u8 r) {
  TakeWindowSums<u16>({dst, w, h}, table, tableStride, 1, r);
}

void Img_RowWindowSum32u(u32* dst, u16 w, u16 h, const u32* table, u16 tableStride, u16, u8 r) {
  TakeWindowSums<u32>({dst, w, h}, table, tableStride, 1, r);
}

void Img_ColWindowSum32uTo16u(u16* dst, u16 w, u16 h, const u32* table, u16 tableStride, u16, u8,
                              u8 r) {
  TakeWindowSums<u16>({dst, w, h}, table, tableStride, tableStride, r);
}

void Img_ColWindowSum32u(u32* dst, u16 w, u16 h, const u32* table, u16 tableStride, u16, u8, u8 r) {
  TakeWindowSums<u32>({dst, w, h}, table, tableStride, tableStride, r);
}

void Img_Divide32uTo8u(u8* dst, const u32* src, u16 w, u16 h, u16 divisor) {
  Divide(dst, src, Area(w, h), divisor);
}

void Img_Divide16uTo8u(u8* dst, const u16* src, u16 w, u16 h, u16 divisor) {
  // The table path saturates where the general one wraps: a sum of 2304 gives 255 here, not 0.
  if (divisor == kArea3x3) {
    Img_DivideBy9Lut16uTo8u(dst, src, w, h);
  } else {
    Divide(dst, src, Area(w, h), divisor);
  }
}

void Img_DivideBy9Lut16uTo8u(u8* dst, const u16* src, u16 w, u16 h) {
  static constexpr auto kNinths = [] {
    std::array<u8, kArea3x3 * 256> ninths{};
    for (size_t sum = 0; sum < ninths.size(); ++sum) ninths[sum] = static_cast<u8>(sum / kArea3x3);
    return ninths;
  }();
  // The last entry is 2303 / 9 = 255, so limiting the index to it also limits the result.
  std::transform(src, src + Area(w, h), dst,
                 [](size_t sum) { return kNinths[std::min(sum, kNinths.size() - 1)]; });
}

void Img_Scale16sTo16u(u16* dst, const i16* src, u16 w, u16 h, u16 factor) {
  for (size_t i = 0; i < Area(w, h); ++i) {
    // Both operands widen to i32, which holds even -32768 * 65535. Negative products pass the test
    // below and wrap: -1 * 2 is stored as 65534.
    const i32 product = src[i] * factor;
    if (product > std::numeric_limits<u16>::max()) return;
    dst[i] = static_cast<u16>(product);
  }
}

}  // namespace rq
