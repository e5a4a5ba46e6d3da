#include "selfcal/features/patch_search.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "base/arithmetic.h"
#include "base/plane.h"
#include "base/simd.h"

namespace rq {
namespace {

constexpr int kMeanBits = 15;
constexpr int kGainBits = 11;
constexpr f32 kUnitGain = 1 << kGainBits;
constexpr f32 kMaxGain = std::numeric_limits<u16>::max();

/// Search pixels are scaled so that the upper half of a 16-bit product with a gain is in grey
/// levels.
constexpr int kPixelShift = 16 - kGainBits;

/// A cost is summed in runs of this many pixels, and given up after a run that takes it too high.
/// Its lanes fit 16 bits, because a gain leaves a window with no more contrast than the template.
constexpr int kRunPixels = 64;

template <typename T>
using PerPixel = std::array<T, kMaxSearchSide * kMaxSearchSide>;

/// Mean and spread of a window from the sum of its pixels and the sum of their squares.
class WindowStatistics {
 public:
  explicit WindowStatistics(int pixels) : pixels_(pixels), reciprocal_((1 << kMeanBits) / pixels) {}

  i32 Mean(i32 sum) const { return (sum * reciprocal_ + (1 << (kMeanBits - 1))) >> kMeanBits; }

  /// The variance times `Scale()`. It exceeds 32 bits, but is exact in double precision.
  f32 ScaledVariance(i32 sum, i32 squares) const {
    return static_cast<f32>(static_cast<f64>(pixels_) * squares - Square<f64>(sum));
  }
  f32 Scale() const { return static_cast<f32>(Square(pixels_)); }

 private:
  i32 pixels_;
  i32 reciprocal_;
};

/// The template without its mean, rows packed.
struct Pattern {
  explicit Pattern(ConstPlane8 patch);

  alignas(HWY_MAX_BYTES) PerPixel<i16> values;
  int side;
  int pixels;
  f32 deviation;
};

/// Packs the rows of `source` into 16-bit values, shifted left by `kShift`.
template <int kShift>
void Widen(i16* packed, ConstPlane8 source) {
  const auto widen = [](auto d, const u8* from, i16* to) {
    const auto pixels = hn::PromoteTo(d, hn::LoadU(hn::Rebind<u8, decltype(d)>(), from));
    hn::StoreU(hn::ShiftLeft<kShift>(pixels), d, to);
  };
  constexpr int kLanes = 8;  // divides the sides of the windows in use
  int x = 0;
  for (; x + kLanes <= source.width; x += kLanes) {
    for (int y = 0; y < source.height; ++y) {
      widen(hn::CappedTag<i16, kLanes>(), &source.At(x, y), packed + y * source.width + x);
    }
  }
  for (; x < source.width; ++x) {
    for (int y = 0; y < source.height; ++y) {
      widen(hn::CappedTag<i16, 1>(), &source.At(x, y), packed + y * source.width + x);
    }
  }
}

Pattern::Pattern(ConstPlane8 patch) : side(patch.width), pixels(Square(side)) {
  Widen<0>(values.data(), patch);
  i32 sum = 0;
  i32 squares = 0;
  for (int i = 0; i < pixels; ++i) {
    sum += values[i];
    squares += values[i] * values[i];
  }
  const WindowStatistics statistics(pixels);
  const auto mean = static_cast<i16>(statistics.Mean(sum));
  for (int i = 0; i < pixels; ++i) values[i] = static_cast<i16>(values[i] - mean);
  deviation = std::sqrt(statistics.ScaledVariance(sum, squares) / statistics.Scale());
}

/// Sums of the pixels, and of their squares, of each window of an area, in raster order.
struct WindowSums {
  WindowSums(ConstPlane8 area, int side);

  PerPixel<i32> sums;
  PerPixel<i32> squares;
  int count = 0;
};

WindowSums::WindowSums(ConstPlane8 area, int side) {
  std::array<i32, kMaxSearchSide> columnSums{};
  std::array<i32, kMaxSearchSide> columnSquares{};
  const auto addRow = [&](int y, int sign) {
    const u8* row = area.Row(y);
    ForEachVector<i32>(area.width, [&](auto d, int x) {
      const auto pixels = hn::PromoteTo(d, hn::LoadU(hn::Rebind<u8, decltype(d)>(), row + x));
      const auto term = sign > 0 ? pixels : hn::Neg(pixels);
      hn::StoreU(hn::Add(hn::LoadU(d, &columnSums[x]), term), d, &columnSums[x]);
      hn::StoreU(hn::Add(hn::LoadU(d, &columnSquares[x]), hn::Mul(term, pixels)), d,
                 &columnSquares[x]);
    });
  };
  int next = 0;  // a local, which no store to the sums can change
  for (int y = 0; y < side - 1; ++y) addRow(y, 1);
  for (int y = 0; y + side <= area.height; ++y) {
    addRow(y + side - 1, 1);
    i32 sum = 0;
    i32 square = 0;
    for (int x = 0; x < side - 1; ++x) {
      sum += columnSums[x];
      square += columnSquares[x];
    }
    for (int x = 0; x + side <= area.width; ++x, ++next) {
      sum += columnSums[x + side - 1];
      square += columnSquares[x + side - 1];
      sums[next] = sum;
      squares[next] = square;
      sum -= columnSums[x];
      square -= columnSquares[x];
    }
    addRow(y, -1);
  }
  count = next;
}

/// What gives each window of an area, in raster order, the pattern's mean and contrast.
struct Adjustments {
  Adjustments(ConstPlane8 area, const Pattern& pattern, bool topmost);

  PerPixel<i16> means;  ///< shifted like the search pixels
  PerPixel<u16> gains;
};

Adjustments::Adjustments(ConstPlane8 area, const Pattern& pattern, bool topmost) {
  const WindowSums windows(area, pattern.side);
  const WindowStatistics statistics(pattern.pixels);
  const f32 inverseScale = 1 / statistics.Scale();
  PerPixel<f32> variances;
  for (int i = 0; i < windows.count; ++i) {
    means[i] = static_cast<i16>(statistics.Mean(windows.sums[i]) << kPixelShift);
    variances[i] = statistics.ScaledVariance(windows.sums[i], windows.squares[i]) * inverseScale;
  }
  // The very first window's variance is rounded like the template's.
  if (topmost) {
    variances[0] =
        statistics.ScaledVariance(windows.sums[0], windows.squares[0]) / statistics.Scale();
  }

  ForEachVector<f32>(windows.count, [&](auto d, int i) {
    const hn::Rebind<u16, decltype(d)> narrow;
    const auto deviation = hn::Sqrt(hn::LoadU(d, &variances[i]));
    const auto ratio = hn::Div(hn::Set(d, pattern.deviation * kUnitGain), deviation);
    const auto gain = hn::IfThenElse(hn::Eq(deviation, hn::Zero(d)), hn::Set(d, kUnitGain),
                                     hn::Min(ratio, hn::Set(d, kMaxGain)));
    const auto whole = hn::ConvertTo(hn::RebindToSigned<decltype(d)>(), gain);
    hn::StoreU(hn::DemoteTo(narrow, whole), narrow, &gains[i]);
  });
}

/// |pattern - (window - mean) x gain|, the product truncated toward zero.
template <typename D>
HWY_INLINE hn::Vec<D> Differences(D d, const i16* pattern, const i16* window, i16 mean, u16 gain) {
  const hn::RebindToUnsigned<D> du;
  const auto centred = hn::Sub(hn::LoadU(d, window), hn::Set(d, mean));
  const auto magnitude = hn::MulHigh(hn::BitCast(du, hn::Abs(centred)), hn::Set(du, gain));
  const auto sign = hn::BroadcastSignBit(centred);
  const auto wanted = hn::Sub(hn::Xor(hn::LoadU(d, pattern), sign), sign);
  return hn::Abs(hn::Sub(wanted, hn::BitCast(d, magnitude)));
}

/// The cost of a window whose rows are packed, or a part of it that is already above `limit`.
HWY_INLINE i32 WindowCost(const Pattern& pattern, const i16* window, i16 mean, u16 gain,
                          i32 limit) {
  const hn::ScalableTag<i16> d;
  const hn::Repartition<u32, decltype(d)> wide;
  constexpr int kLanes = hn::MaxLanes(d);
  i32 cost = 0;
  int i = 0;
  for (; i + kRunPixels <= pattern.pixels; i += kRunPixels) {
    auto run = hn::Zero(d);
    HWY_UNROLL(8)
    for (int k = 0; k < kRunPixels; k += kLanes) {
      run = hn::Add(run, Differences(d, &pattern.values[i + k], window + i + k, mean, gain));
    }
    const auto pairs = hn::BitCast(wide, run);
    const auto halves = hn::Add(hn::And(pairs, hn::Set(wide, 0xFFFF)), hn::ShiftRight<16>(pairs));
    cost += static_cast<i32>(hn::GetLane(hn::SumOfLanes(wide, halves)));
    if (cost > limit) return cost;
  }
  for (; i < pattern.pixels; ++i) {
    cost += hn::GetLane(
        Differences(hn::CappedTag<i16, 1>(), &pattern.values[i], window + i, mean, gain));
  }
  return cost;
}

/// A window, by its index in raster order, and its cost.
struct Candidate {
  i32 cost = std::numeric_limits<i32>::max();
  int index = 0;
};

/// The best of `best` and the windows that fit into the `kMaxSearchSide` rows of `area` from `top`
/// on. The search starts at `expected`, whose cost is likely to end most others early.
Candidate SearchBand(Candidate best, ConstPlane8 area, int top, const Pattern& pattern,
                     FeaturePoint32 expected) {
  const ConstPlane8 band =
      area.Window(0, top, area.width, std::min(area.height - top, kMaxSearchSide));
  const Adjustments adjustments(band, pattern, top == 0);
  const int side = pattern.side;
  const int columns = band.width - side + 1;
  const int rows = band.height - side + 1;
  const int firstRow = std::clamp(expected.y - top, 0, rows - 1);

  // With a column of windows packed row after row, each of them is one run of memory.
  alignas(HWY_MAX_BYTES) PerPixel<i16> strip;
  for (int c = 0, x = expected.x; c < columns; ++c, x = x + 1 < columns ? x + 1 : 0) {
    Widen<kPixelShift>(strip.data(), band.Window(x, 0, side, band.height));
    for (int r = 0, y = firstRow; r < rows; ++r, y = y + 1 < rows ? y + 1 : 0) {
      const int index = y * columns + x;
      const i32 cost = WindowCost(pattern, &strip[y * side], adjustments.means[index],
                                  adjustments.gains[index], best.cost);
      const Candidate candidate = {cost, top * columns + index};
      if (cost < best.cost || (cost == best.cost && candidate.index < best.index)) best = candidate;
    }
  }
  return best;
}

}  // namespace

void Feat_PatchSearch(const u8* searchArea, const u8* templatePatch, u16 templateStride,
                      u16 searchStride, u16 win, u16 xMinus, u16 xPlus, u16 yMinus, u16 yPlus,
                      u16 searchWidth, FeaturePoint16* displacement) {
  Candidate best;
  if (win > 0) {
    const ConstPlane8 area = {searchArea, searchWidth, yMinus + yPlus + win, searchStride};
    const Pattern pattern({templatePatch, win, win, templateStride});
    for (int top = 0; top + win <= area.height; top += kMaxSearchSide - win + 1) {
      best = SearchBand(best, area, top, pattern, {xMinus, yMinus});
    }
  }
  const int columns = xMinus + xPlus + 1;
  *displacement = Point16(best.index % columns - xMinus, best.index / columns - yMinus);
}

}  // namespace rq
