// A pixel's curve is the mean colour difference between its window and the window 0, 1, 2, ...
// pixels further on; the backward curve looks the other way. An event is a clear peak or valley.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "base/parallel.h"
#include "matching/lanes.h"
#include "matching/padded_image.h"
#include "matching/segments/masks.h"
#include "matching/working_plane.h"

namespace rq {
namespace {

constexpr int kRadius = 3;
constexpr int kWindow = 2 * kRadius + 1;
constexpr int kCurveLength = 15;  // shifts 0 to 14
constexpr int kLastEvent = kCurveLength - 2;
constexpr u8 kOutside = 255;  // the sample of a window whose partner is not in the image

/// sum / 49 is (sum * kMeanFactor) >> (16 + kMeanShift) for every sum of a window.
constexpr int kMeanShift = 5;
constexpr u16 kMeanFactor = DivideRoundingUp(1 << (16 + kMeanShift), kWindow* kWindow);

/// Columns of a row of differences: the image's, the window's reach, and whole vectors of both.
int DifferenceColumns(int width) { return RoundUp(width, kPixelLanes) + kPixelLanes; }

struct Shift {
  int dx;
  int dy;
};

/// The curves' samples at one shift, for a window that slides down the image.
class ShiftSamples {
 public:
  /// Gets ready for rows from `firstRow` on.
  ShiftSamples(const PaddedImage& image, Shift shift, int firstRow)
      : image_(image),
        shift_(shift),
        columns_(DifferenceColumns(params_.width)),
        differences_(Area(columns_, kWindow)),
        columnSums_(columns_),
        means_(Area(shift.dx + columns_, shift.dy + 1), kOutside),
        outside_(columns_, kOutside),
        nextMeans_(std::max(firstRow - shift.dy, 0)),
        nextDifferences_(nextMeans_ - kRadius) {}

  /// Rows must not go back.
  void MoveTo(int y) {
    for (; nextMeans_ <= y && HasPartner(nextMeans_); ++nextMeans_) {
      while (nextDifferences_ <= nextMeans_ + kRadius) SlideColumns(nextDifferences_++);
      AverageColumns(&means_[MeansOffset(nextMeans_)]);
    }
  }

  /// The samples of the current row `y`. Looking back is looking forward from the partner.
  const u8* Forward(int y) const {
    return HasPartner(y) ? &means_[MeansOffset(y)] : outside_.data();
  }
  const u8* Backward(int y) const {
    return y >= shift_.dy ? Forward(y - shift_.dy) - shift_.dx : outside_.data();
  }

 private:
  bool HasPartner(int y) const { return y + shift_.dy < params_.height; }

  /// Means are kept for as many rows as the shift looks back, each after a margin of `kOutside`.
  size_t MeansOffset(int y) const {
    return Area(shift_.dx + columns_, y % (shift_.dy + 1)) + shift_.dx;
  }

  /// Lets row `y` take the place of the window's oldest one.
  void SlideColumns(int y) {
    const PixelTag d;
    const hn::Repartition<u16, PixelTag> wide;
    const hn::Half<PixelTag> half;
    const ChannelWeights weights{params_.repetitionWeight0, params_.repetitionWeight1,
                                 params_.repetitionWeight2};
    const ColourPointer own = image_.At(-kRadius, y);
    const ColourPointer partner = image_.At(shift_.dx - kRadius, y + shift_.dy);
    u8* oldest = &differences_[Area(columns_, (y + kRadius) % kWindow)];
    u16* sums = columnSums_.data();
    for (int x = 0, end = columns_; x < end; x += kPixelLanes) {
      const auto slide = [&](int at, auto entering) {
        const auto leaving = hn::PromoteTo(wide, hn::LoadU(half, oldest + at));
        const auto change = hn::Sub(hn::PromoteTo(wide, entering), leaving);
        hn::StoreU(hn::Add(hn::LoadU(wide, sums + at), change), wide, sums + at);
      };
      const PixelVector differences = ColourDifference(own + x, partner + x, weights);
      slide(x, hn::LowerHalf(half, differences));
      slide(x + kPixelLanes / 2, hn::UpperHalf(half, differences));
      hn::StoreU(differences, d, oldest + x);
    }
  }

  void AverageColumns(u8* means) const {
    const hn::Repartition<u16, PixelTag> wide;
    const hn::RebindToSigned<decltype(wide)> wideSigned;
    const hn::Half<PixelTag> half;
    const int width = params_.width;
    const u16* sums = columnSums_.data();
    for (int x = 0; x < width; x += kPixelLanes / 2) {
      auto sum = hn::LoadU(wide, sums + x);
      for (int i = 1; i < kWindow; ++i) sum = hn::Add(sum, hn::LoadU(wide, sums + x + i));
      const auto mean = hn::ShiftRight<kMeanShift>(hn::MulHigh(sum, hn::Set(wide, kMeanFactor)));
      hn::StoreU(hn::DemoteTo(half, hn::BitCast(wideSigned, mean)), half, means + x);
    }
    std::fill(means + std::max(width - shift_.dx, 0), means + width, kOutside);
  }

  const SmParams& params_ = *Sm_Params_Get();
  const PaddedImage& image_;
  Shift shift_;
  int columns_;
  std::vector<u8> differences_;  ///< the window's rows, as a ring
  std::vector<u16> columnSums_;
  std::vector<u8> means_;
  std::vector<u8> outside_;
  int nextMeans_;
  int nextDifferences_;
};

/// What the curves of a repetitive pixel must show.
struct Criteria {
  u8 peakAbove;
  u8 valleyBelow;
  int earlyShift;
  u8 earlyEventsAbove;
  /// A curve's rate is `kCurveLength` times its events but one, over the shift of the last but one.
  /// For each such shift, the fewest events before the last that make the rate high enough.
  std::array<u8, kCurveLength> eventsNeeded;
};

Criteria ConfiguredCriteria(const SmParams& params) {
  constexpr f32 kRateBias = 0.1f;
  const f32 rate =
      std::fma(f32(params.repetitionCountFactor), params.repetitionAreaScale, kRateBias);
  const int rateAbove = static_cast<u8>(SaturateCast<i32>(std::round(rate)));
  const int divisor = std::max<int>(params.repetitionShiftDivisor, 1);
  Criteria criteria{params.repetitionPeakThreshold,
                    params.repetitionValleyThreshold,
                    std::min(kCurveLength / divisor, kLastEvent),
                    params.repetitionEarlyCountMin,
                    {}};
  for (int shift = 1; shift <= kLastEvent; ++shift) {
    criteria.eventsNeeded[shift] = DivideRoundingUp((rateAbove + 1) * shift, kCurveLength);
  }
  return criteria;
}

/// For each shift from 1 on, the samples of a row of pixels.
using Curves = std::array<const u8*, kCurveLength>;

/// All bits of a lane are set for yes.
struct Verdict {
  PixelVector startsEarly;
  PixelVector repeatsOften;
};

HWY_INLINE Verdict Analyse(const Curves& curves, int x, const Criteria& criteria) {
  const PixelTag d;
  const auto less = [&](auto a, auto b) { return hn::VecFromMask(d, hn::Lt(a, b)); };
  PixelVector events = hn::Zero(d);
  PixelVector earlyEvents = events;
  PixelVector tooFew = hn::Not(events);
  PixelVector needed = tooFew;
  PixelVector before = hn::Zero(d);
  PixelVector sample = hn::LoadU(d, curves[1] + x);
  for (int shift = 1; shift <= kLastEvent; ++shift) {
    const PixelVector after = hn::LoadU(d, curves[shift + 1] + x);
    const PixelVector floor = hn::Max(hn::Max(before, after), hn::Set(d, criteria.peakAbove));
    const PixelVector ceiling = hn::Min(hn::Min(before, after), hn::Set(d, criteria.valleyBelow));
    const PixelVector event = hn::Or(less(floor, sample), less(sample, ceiling));
    tooFew = hn::IfVecThenElse(event, less(events, needed), tooFew);
    needed = hn::IfVecThenElse(event, hn::Set(d, criteria.eventsNeeded[shift]), needed);
    events = hn::Sub(events, event);
    if (shift == criteria.earlyShift) earlyEvents = events;
    before = sample;
    sample = after;
  }
  return {less(hn::Set(d, criteria.earlyEventsAbove), earlyEvents), hn::Not(tooFew)};
}

void MarkRow(SegmentMask8* mask, int width, const Curves& forward, const Curves& backward,
             const Criteria& criteria) {
  for (int x = 0; x < width; x += kPixelLanes) {
    const Verdict ahead = Analyse(forward, x, criteria);
    const Verdict behind = Analyse(backward, x, criteria);
    u8 marks[kPixelLanes];
    hn::StoreU(hn::And(hn::Or(ahead.startsEarly, behind.startsEarly),
                       hn::Or(ahead.repeatsOften, behind.repeatsOften)),
               PixelTag(), marks);
    for (int i = 0; i < std::min(kPixelLanes, width - x); ++i) mask[x + i] |= marks[i];
  }
}

void MarkRows(Plane8 mask, const PaddedImage& image, Shift unit, int first, int last) {
  const Criteria criteria = ConfiguredCriteria(*Sm_Params_Get());
  std::vector<ShiftSamples> shifts;
  shifts.reserve(kCurveLength);
  for (int shift = 1; shift < kCurveLength; ++shift) {
    shifts.emplace_back(image, Shift{shift * unit.dx, shift * unit.dy}, first);
  }
  for (int y = first; y < last; ++y) {
    Curves forward{};
    Curves backward{};
    for (int shift = 1; shift < kCurveLength; ++shift) {
      ShiftSamples& samples = shifts[shift - 1];
      samples.MoveTo(y);
      forward[shift] = samples.Forward(y);
      backward[shift] = samples.Backward(y);
    }
    MarkRow(mask.Row(y), mask.width, forward, backward, criteria);
  }
}

}  // namespace

void Sm_RepetitionMask_Build(SegmentMask8* maskA, SegmentMask8* maskB, const u8* image, u8 arg) {
  if (arg != kBuildMaskA && arg != kBuildBothMasks) return;
  const std::array masks = {WorkingPlane(maskA), WorkingPlane(maskB)};
  const ConstPlane8 source = WorkingPlane(image);
  const PaddedImage padded(source, DifferenceColumns(source.width) + kCurveLength, kRadius);
  // The windows start afresh in each piece, which gives the same sums as sliding on.
  constexpr int kRowsPerPiece = 40;
  ParallelChunks(0, source.height, kRowsPerPiece, [&](int first, int last) {
    MarkRows(masks[0], padded, {1, 0}, first, last);
    MarkRows(masks[1], padded, {0, 1}, first, last);
  });
  ParallelFor(0, masks.size(), [&](int index) {
    Buffer<u8> scratch(Area(source.width, source.height));
    FillAndErode(masks[index], scratch.data());
  });
}

}  // namespace rq
