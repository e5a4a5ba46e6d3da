// Sums over the cross region of any pixel in constant time, from running sums along the rows and
// then down the columns (Zhang, Lu and Lafruit 2009).
#pragma once

#include <algorithm>
#include <functional>

#include "refinement/regions/cross_arms.h"
#include "refinement/regions/working_map.h"

namespace rq {

/// Sets `prefix[n]`, for n from 0 to `width`, to the sum of the terms of the first n samples.
template <typename Sum, typename T, typename Term>
void SumAlongRow(Sum* prefix, const T* row, int width, const Term& term) {
  for (int x = 0; x < width; ++x) prefix[x + 1] = term(row[x]);  // vectorises, unlike the sum
  Sum sum = prefix[0] = 0;
#pragma GCC unroll 8
  for (int x = 1; x <= width; ++x) prefix[x] = sum += prefix[x];
}

/// The sum over the arms of position `at`, where `prefix(n)` sums the first n samples of its line.
template <typename Prefix>
HWY_INLINE auto SumOverArms(const Prefix& prefix, ptrdiff_t at, ArmPair arms) {
  return prefix(at + arms.after) - prefix(at + 1 - arms.before);
}

/// Sums of one term per pixel over the regions of a working plane, modulo 2^64.
/// `Arms` is `PackedArms` or `RecordArms`.
template <typename Arms>
class RegionSums {
 public:
  explicit RegionSums(Arms arms)
      : arms_(arms),
        width_(Sm_Params_Get()->width),
        height_(Sm_Params_Get()->height),
        withinBand_(Area(width_, height_ + 1)),
        aboveBand_(Area(width_, BandOf(height_) + 1)) {}

  const Arms& arms() const { return arms_; }

  /// Takes `term(map[i])` as the term of pixel i, until the next call.
  template <typename T, typename Term>
  void Build(const T* map, const Term& term) {
    ThreadScratch<u64> rowPrefixes(width_ + 1);
    std::fill_n(withinBand_.data(), width_, 0);
    ParallelChunks(0, height_, kBandRows, [&](int first, int last) {
      for (int y = first; y < last; ++y) {
        SumAlongRow(rowPrefixes.Mine(), map + Area(width_, y), width_, term);
        AddSegments(y, rowPrefixes.Mine(), y == first ? 0 : y);
      }
    });
    SumBands();
  }

  HWY_INLINE u64 At(int x, int y) const {
    const auto above = [&](int rows) {
      return aboveBand_[Area(width_, BandOf(rows)) + x] + withinBand_[Area(width_, rows) + x];
    };
    return SumOverArms(above, y, arms_.Vertical(Area(width_, y) + x));
  }

 private:
  // The sums down the columns restart in each band of rows, so that bands are built side by side.
  static constexpr u32 kBandRows = kSharedRows;

  /// The band, counted from 1, in which the first `rows` rows end.
  static u32 BandOf(u32 rows) { return DivideRoundingUp(rows, kBandRows); }

  /// Adds the sums over the horizontal arms of row `y` to the column sums of `previous` rows.
  void AddSegments(int y, const u64* rowPrefix, int previous) {
    const int width = width_;
    const Arms arms = arms_;
    const size_t rowStart = Area(width, y);
    const u64* above = &withinBand_[Area(width, previous)];
    u64* through = &withinBand_[rowStart + width];
    const auto before = [rowPrefix](ptrdiff_t columns) { return rowPrefix[columns]; };
#pragma GCC unroll 4
    for (ptrdiff_t x = 0; x < width; ++x) {
      through[x] = above[x] + SumOverArms(before, x, arms.Horizontal(rowStart + x));
    }
  }

  void SumBands() {
    const Plane<u64> totals{aboveBand_.data(), width_, static_cast<int>(BandOf(height_)) + 1};
    std::fill_n(totals.data, totals.width, 0);
    for (int band = 1; band < totals.height; ++band) {
      const u64* lastRow = &withinBand_[Area(totals.width, (band - 1) * kBandRows)];
      std::transform(lastRow, lastRow + totals.width, totals.Row(band - 1), totals.Row(band),
                     std::plus());
    }
  }

  Arms arms_;
  int width_;
  int height_;
  Buffer<u64> withinBand_;  // row n: the part of the first n rows that lies in their last band
  Buffer<u64> aboveBand_;   // row b: all rows above band b
};

/// The area of a region and the count and sum of its valid disparities, as fields of one word so
/// that one sum gives all three. A region holds fewer than 65536 pixels.
struct RegionTally {
  u64 fields;

  /// What one pixel adds. Values are signed.
  static u64 Term(DisparityMap16 value, u8 invalidMode) {
    const u16 counts = !IsInvalidCode(value, invalidMode);
    const i32 addend = static_cast<i16>(value * counts);
    return u64{static_cast<u32>(addend)} << 32 | (u32{counts} << 16 | 1);
  }

  u32 Area() const { return static_cast<u16>(fields); }
  u32 Count() const { return static_cast<u16>(fields >> 16); }
  u32 Sum() const { return fields >> 32; }

  /// Truncated; 0 without a valid pixel.
  u16 Mean() const { return DivideOrZero(Sum(), Count()); }
};

/// Makes the sums of `regions` the `RegionTally` of `map`.
template <typename Arms>
void TallyRegions(RegionSums<Arms>& regions, const DisparityMap16* map, u8 invalidMode) {
  regions.Build(map, [invalidMode](u16 value) { return RegionTally::Term(value, invalidMode); });
}

}  // namespace rq
