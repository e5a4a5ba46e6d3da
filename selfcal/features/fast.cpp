#include "selfcal/features/fast.h"

#include <algorithm>
#include <array>
#include <bit>

#include "selfcal/features/segment_test.h"

namespace rq {
namespace {

constexpr hn::ScalableTag<u8> kBytes;
constexpr int kLanes = hn::MaxLanes(kBytes);
constexpr int kRowsKept = 3;

/// The contrasts of a row, between those of the rows above and below it.
using RowTriple = std::array<u8*, kRowsKept>;

/// A bit for each pixel of the middle row, from `x` on, whose contrast exceeds `threshold` and
/// those of its eight neighbours.
u64 PeakBits(const RowTriple& rows, int x, u8 threshold) {
  const auto load = [&](int row, int dx) { return hn::LoadU(kBytes, rows[row] + x + dx); };
  auto rival = hn::Max(hn::Set(kBytes, threshold), hn::Max(load(1, -1), load(1, 1)));
  for (int dx = -1; dx <= 1; ++dx) rival = hn::Max(rival, hn::Max(load(0, dx), load(2, dx)));
  std::array<u8, sizeof(u64)> bits{};
  hn::StoreMaskBits(kBytes, hn::Gt(load(1, 0), rival), bits.data());
  return std::bit_cast<u64>(bits);
}

}  // namespace

// No two corners touch, so a square of 2 x 2 pixels holds at most one.
Fast12Detector::Fast12Detector(int width, int height)
    : width_(width),
      height_(height),
      pitch_(1 + width + kLanes),
      contrasts_(Area(pitch_, kRowsKept)),
      corners_(Area(DivideRoundingUp(width, 2), DivideRoundingUp(height, 2))) {}

std::span<ScoredCorner> Fast12Detector::Search(const u8* image, i32 stride, u8 threshold, int x0,
                                               int y0) {
  if (width_ == 0 || height_ == 0) return {};
  const CircleOffsets circle = CircleFor(stride);
  const auto measure = [&](u8* contrasts, int y) {
    if (y < height_) {
      RowContrasts<kFast12Arc>(contrasts, image + ptrdiff_t{y0 + y} * stride + x0, width_, circle);
    } else {
      std::fill_n(contrasts, width_, 0);
    }
  };
  u8* const scratch = contrasts_.Mine();
  std::fill_n(scratch, kRowsKept * pitch_, 0);
  RowTriple rows = {scratch + 1, scratch + 1 + pitch_, scratch + 1 + 2 * pitch_};
  measure(rows[1], 0);

  ScoredCorner* const corners = corners_.Mine();
  size_t count = 0;
  for (int y = 0; y < height_; ++y, rows = {rows[1], rows[2], rows[0]}) {
    measure(rows[2], y + 1);
    for (int first = 0; first < width_; first += kLanes) {
      for (u64 peaks = PeakBits(rows, first, threshold); peaks != 0; peaks &= peaks - 1) {
        const int x = first + std::countr_zero(peaks);
        corners[count++] = {static_cast<u16>(x0 + x), static_cast<u16>(y0 + y),
                            static_cast<u8>(rows[1][x] - 1)};
      }
    }
  }
  return {corners, count};
}

}  // namespace rq
