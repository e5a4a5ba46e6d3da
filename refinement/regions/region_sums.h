// Sums over the cross region of any pixel in constant time, from running sums along the rows and
// then down the columns (Zhang, Lu and Lafruit 2009).
#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <type_traits>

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

/// Sums of one term per pixel over the regions of a working plane, modulo 2^N for a `Word` of N
/// bits. `Arms` is `PackedArms` or `RecordArms`.
template <typename Arms, typename Word = u64>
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
    ThreadScratch<Word> rowPrefixes(width_ + 1);
    std::fill_n(withinBand_.data(), width_, 0);
    ParallelChunks(0, height_, kBandRows, [&](int first, int last) {
      for (int y = first; y < last; ++y) {
        SumAlongRow(rowPrefixes.Mine(), map + Area(width_, y), width_, term);
        AddSegments(y, rowPrefixes.Mine(), y == first ? 0 : y);
      }
    });
    SumBands();
  }

  HWY_INLINE Word At(int x, int y) const {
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
  void AddSegments(int y, const Word* rowPrefix, int previous) {
    const int width = width_;
    const Arms arms = arms_;
    const size_t rowStart = Area(width, y);
    const Word* above = &withinBand_[Area(width, previous)];
    Word* through = &withinBand_[rowStart + width];
    const auto before = [rowPrefix](ptrdiff_t columns) { return rowPrefix[columns]; };
#pragma GCC unroll 4
    for (ptrdiff_t x = 0; x < width; ++x) {
      through[x] = above[x] + SumOverArms(before, x, arms.Horizontal(rowStart + x));
    }
  }

  void SumBands() {
    const Plane<Word> totals{aboveBand_.data(), width_, static_cast<int>(BandOf(height_)) + 1};
    std::fill_n(totals.data, totals.width, 0);
    for (int band = 1; band < totals.height; ++band) {
      const Word* lastRow = &withinBand_[Area(totals.width, (band - 1) * kBandRows)];
      std::transform(lastRow, lastRow + totals.width, totals.Row(band - 1), totals.Row(band),
                     std::plus());
    }
  }

  Arms arms_;
  int width_;
  int height_;
  Buffer<Word> withinBand_;  // row n: the part of the first n rows that lies in their last band
  Buffer<Word> aboveBand_;   // row b: all rows above band b
};

/// What a region holds of a map: its area, and the number and the sum of its values that count.
template <typename Count, typename Sum>
struct RegionTally {
  u64 area;
  Count count;
  Sum sum;

  /// Truncated to 16 bits; 0 without a value that counts.
  u16 Mean() const { return static_cast<u16>(DivideOrZero<Sum>(sum, count)); }
};

/// A region's area, count and sum as fields of one word, so that one sum over the region gives
/// all three: the area in the lowest quarter, the count in the next and the signed sum in the upper
/// half. No field carries into the next while the region holds fewer pixels than a quarter counts.
template <typename Word>
struct TallyWord {
  static constexpr int kQuarterBits = 2 * sizeof(Word);
  using Quarter = std::conditional_t<sizeof(Word) == 8, u16, u32>;
  using Half = std::conditional_t<sizeof(Word) == 8, u32, u64>;

  /// Regions of this many pixels or more need a wider word.
  static constexpr u64 kRegionLimit = u64{1} << kQuarterBits;

  /// What one pixel adds.
  static Word Term(DisparityMap16 value, u8 invalidMode) {
    const u16 counts = !IsInvalidCode(value, invalidMode);
    const auto addend = static_cast<Half>(static_cast<i16>(value * counts));
    return static_cast<Word>(addend) << 2 * kQuarterBits | Word{counts} << kQuarterBits | 1;
  }

  static u64 Area(Word word) { return static_cast<Quarter>(word); }
  static u64 Count(Word word) { return static_cast<Quarter>(word >> kQuarterBits); }
  static i64 Sum(Word word) {
    return static_cast<std::make_signed_t<Half>>(word >> 2 * kQuarterBits);
  }
};

/// How a family of arms reports its tallies: packed arms count in 16 bits, so that the count of a
/// region of more than 65535 pixels wraps, and sum in 32; records do both in 64.
template <typename Arms>
struct TallyWidths;

template <>
struct TallyWidths<PackedArms> {
  using Count = u16;
  using Sum = u32;
};

template <>
struct TallyWidths<RecordArms> {
  using Count = u64;
  using Sum = u64;
};

template <typename Arms>
using RegionTallyOf =
    RegionTally<typename TallyWidths<Arms>::Count, typename TallyWidths<Arms>::Sum>;

/// The most pixels that a region can hold, with the arm limits of `SmParams` at the working size.
inline u64 LargestRegion() {
  const SmParams& params = *Sm_Params_Get();
  const auto extent = [](u64 limit, u64 size) { return std::min(2 * limit + 1, size); };
  return extent(params.crossArmMaxH, params.width) * extent(params.crossArmMaxV, params.height);
}

/// The `RegionTally` of every pixel's region, in the widths of its family, for one map at a time.
/// The arms keep to the limits of `SmParams`. Words of 64 bits hold the tallies unless the limits
/// allow regions too large for them, as the defaults never do.
template <typename Arms>
class RegionTallies {
 public:
  explicit RegionTallies(Arms arms) {
    if (LargestRegion() < TallyWord<u64>::kRegionLimit) {
      narrow_.emplace(arms);
    } else {
      wide_.emplace(arms);
    }
  }

  const Arms& arms() const { return narrow_ ? narrow_->arms() : wide_->arms(); }

  /// Counts and sums the values of `map` that `invalidMode` does not leave out, until the next
  /// call. Values are signed.
  void Tally(const DisparityMap16* map, u8 invalidMode) {
    if (narrow_) Build(*narrow_, map, invalidMode);
    if (wide_) Build(*wide_, map, invalidMode);
  }

  /// Of the last map tallied.
  HWY_INLINE RegionTallyOf<Arms> At(int x, int y) const {
    return narrow_ ? Read(narrow_->At(x, y)) : Read(wide_->At(x, y));
  }

 private:
  using Wide = unsigned __int128;

  template <typename Word>
  static void Build(RegionSums<Arms, Word>& sums, const DisparityMap16* map, u8 invalidMode) {
    sums.Build(map, [invalidMode](u16 value) { return TallyWord<Word>::Term(value, invalidMode); });
  }

  template <typename Word>
  HWY_INLINE static RegionTallyOf<Arms> Read(Word word) {
    using Widths = TallyWidths<Arms>;
    return {TallyWord<Word>::Area(word),
            static_cast<typename Widths::Count>(TallyWord<Word>::Count(word)),
            static_cast<typename Widths::Sum>(TallyWord<Word>::Sum(word))};
  }

  std::optional<RegionSums<Arms, u64>> narrow_;
  std::optional<RegionSums<Arms, Wide>> wide_;
};

}  // namespace rq
