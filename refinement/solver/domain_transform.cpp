/*
 * Smooths an image along rows and columns while a guide's edges hold the averaging back. The guide
 * becomes coordinates that grow by at least 1 per pixel, and by more across a colour change. Each
 * pass finds a pixel's box by distance in these coordinates, takes its mean from running sums and
 * writes the result transposed, so two passes cover both directions and leave the image upright.
 * `Dtf_Prepare` leaves its coordinates in one shared, unlocked filter that the next `Dtf_Apply`
 * uses up, so the two must run in turn.
 */
#include "refinement/solver/domain_transform.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <numeric>
#include <utility>

#include "base/arithmetic.h"
#include "base/parallel.h"
#include "base/simd.h"
#include "image/transpose.h"
#include "image/ycbcr.h"

namespace rq {
namespace {

/// Rows are worked on in bands, each column of which is one cache line once it is transposed.
constexpr int kBandRows = 16;

/// Each search along a row waits for the one before it, so several rows take turns.
constexpr u32 kRowsInTurn = 4;

/// Holds memory only from `Dtf_Prepare` to `Dtf_Apply`.
DomainTransformFilter preparedFilter;

/// Lets `writeBand(top, band)` produce the rows of a `length` x `count` image, in parallel, and
/// stores the image transposed.
template <typename WriteBand>
void WriteTransposed(f32* transposed, int length, int count, const WriteBand& writeBand) {
  const Plane<f32> out{transposed, count, length};
  ThreadScratch<f32> bands(Area(length, kBandRows));
  ParallelChunks(0, count, kBandRows, [&](int first, int last) {
    const Plane<f32> band{bands.Mine(), length, last - first};
    writeBand(first, band);
    // The band's rows become columns `first` up to `last` of the output, so no two threads write
    // the same element.
    const Plane<f32> columns = out.Window(first, 0, band.height, length);
    for (int x = 0; x < length; x += kTransposeSide<f32>) TransposeStrip<f32>(columns, band, x);
  });
}

/// The box means along the rows of `image`, transposed so that the next pass also runs along rows.
void FilterRowsAndTranspose(f32* transposed, const f32* image, const f32* coord, int length,
                            int count, f32 radius) {
  ThreadScratch<DtfBoxBounds> bounds(Area(length, kBandRows));
  ThreadScratch<f32> prefix(Area(length + 1, kBandRows));
  WriteTransposed(transposed, length, count, [&](int top, Plane<f32> means) {
    Dtf_BoxBounds_Rows(coord + Area(length, top), bounds.Mine(), length, means.height, radius);
    Dtf_PrefixSum_Rows(image + Area(length, top), prefix.Mine(), length, means.height);
    Dtf_BoxMean_Rows(means.data, bounds.Mine(), prefix.Mine(), length, means.height, 1);
  });
}

/// The first index from `index` on at which the ascending `coord` reaches `limit`, or `length`.
/// Counting lanes spares a branch per step, which no predictor gets right on a photograph.
HWY_INLINE size_t SkipBelow(f32 limit, const f32* coord, size_t index, size_t length) {
  const hn::ScalableTag<f32> d;
  while (index + hn::Lanes(d) <= length) {
    // As `coord` ascends, the lanes below the limit come first, and their count is the distance to
    // the answer: 3 for lanes 0, 1, 2, 3 and a limit of 2.5. A full count moves on; the scalar
    // loop takes a tail too short to load.
    const size_t below = hn::CountTrue(d, hn::Lt(hn::LoadU(d, coord + index), hn::Set(d, limit)));
    index += below;
    if (below < hn::Lanes(d)) return index;
  }
  while (index < length && coord[index] < limit) ++index;
  return index;
}

// The limits grow with x, so `start` and `end` carry on from the pixel before and cross each row
// just once. An `end` may equal `length`, which fits u16 at the permitted image size.
template <u32 kRows>
void FindBoxesInTurn(const f32* coord, DtfBoxBounds* bounds, size_t length, f32 radius) {
  std::array<size_t, kRows> start{};
  std::array<size_t, kRows> end{};
  for (size_t x = 0; x < length; ++x) {
#pragma GCC unroll 4
    for (u32 y = 0; y < kRows; ++y) {
      const f32* row = coord + y * length;
      start[y] = SkipBelow(row[x] - radius, row, start[y], length);
      end[y] = SkipBelow(row[x] + radius, row, end[y], length);
      bounds[y * length + x] = {static_cast<u16>(end[y]), static_cast<u16>(start[y])};
    }
  }
}

/// Turns colour changes into steps of the stretched coordinate.
void Stretch(f32* changes, u32 count, f32 ratio) {
  // With the default ratio of 64 / 255 a change of 255 gives a step of 65. No change gives 1,
  // which keeps the coordinates ascending, as the box search needs.
  for (u32 i = 0; i < count; ++i) changes[i] = std::fma(ratio, changes[i], 1.0f);
}

}  // namespace

void DomainTransformFilter::Follow(const u8* guide, u32 width, u32 height) {
  hCoord = Buffer<f32>(Area(width, height));
  vCoord = Buffer<f32>(Area(width, height));
  Dtf_DomainCoords_Build(guide, width, height, hCoord.data(), vCoord.data(), Ratio());
}

f32 DomainTransformFilter::Ratio() const { return sigmaS / sigmaR * (1.0f / 255); }

// With the default settings the radii are about 48.4, 24.2 and 12.1.
f32 DomainTransformFilter::Radius(int iteration) const {
  // The iterations' variances add up to sigmaS squared; a box of radius sqrt(3) has variance 1.
  const f64 sigma = std::ldexp(sigmaS * std::numbers::sqrt3, iterations - 1 - iteration) /
                    std::sqrt(std::ldexp(1.0, 2 * iterations) - 1);
  return static_cast<f32>(sigma) * std::numbers::sqrt3_v<f32>;
}

void DomainTransformFilter::Apply(f32* image, u32 width, u32 height) const {
  Buffer<f32> transposed(Area(width, height));
  for (int i = 0; i < iterations; ++i) {
    FilterRowsAndTranspose(transposed.data(), image, hCoord.data(), width, height, Radius(i));
    // The image lies on its side here, so width and height change places; `vCoord` is stored
    // transposed to match.
    FilterRowsAndTranspose(image, transposed.data(), vCoord.data(), height, width, Radius(i));
  }
}

void Dtf_Prepare(const u8* guide, u32 width, u32 height) {
  DomainTransformFilter filter;
  // The new filter is complete before it replaces the old one, so a throw in here leaves
  // `preparedFilter` as it was.
  filter.Follow(guide, width, height);
  preparedFilter = std::move(filter);
}

void Dtf_Apply(f32* image, u32 width, u32 height) {
  std::exchange(preparedFilter, {}).Apply(image, width, height);
}

void Dtf_DomainCoords_BuildN(const u8* guide, u32 width, u32 height, u32 channels, f32* hCoord,
                             f32* vCoord, f32 ratio) {
  // Without this, `width` - 1 below would wrap round and `row[0]` would not exist.
  if (width == 0) return;
  const auto guideRow = [&](int y) { return guide + Area(width * channels, y); };
  ParallelChunks(0, height, kBandRows, [&](int first, int last) {
    for (int y = first; y < last; ++y) {
      f32* row = hCoord + Area(width, y);
      // Stretching turns this into 1; only differences between coordinates count. By default,
      // changes of 0, 255, 0 give coordinates 1, 66, 67, so even at a radius of 48.4 the first
      // pixel's box stops before the second.
      row[0] = 0;
      ColourChanges(row + 1, guideRow(y) + channels, guideRow(y), width - 1, channels);
      Stretch(row, width, ratio);
      Dtf_PrefixSumInPlace(row, width, 1);
    }
  });
  WriteTransposed(vCoord, width, height, [&](int top, Plane<f32> steps) {
    for (int y = top; y < top + steps.height; ++y) {
      // The top row is compared with itself, which gives changes of 0 and steps of 1.
      ColourChanges(steps.Row(y - top), guideRow(y), guideRow(std::max(y - 1, 0)), width, channels);
    }
    Stretch(steps.data, width * steps.height, ratio);
  });
  // A column's steps come from several bands, so the sums can start only once all bands are
  // written.
  ParallelChunks(0, width, kBandRows, [&](int first, int last) {
    Dtf_PrefixSumInPlace(vCoord + Area(height, first), height, last - first);
  });
}

void Dtf_DomainCoords_Build(const u8* guide, u32 width, u32 height, f32* hCoord, f32* vCoord,
                            f32 ratio) {
  Dtf_DomainCoords_BuildN(guide, width, height, kRgbChannels, hCoord, vCoord, ratio);
}

void Dtf_BoxBounds_Rows(const f32* coord, DtfBoxBounds* bounds, u32 rowLength, u32 rowCount,
                        f32 radius) {
  for (u32 y = 0; y < rowCount;) {
    const size_t first = Area(rowLength, y);
    if (y + kRowsInTurn <= rowCount) {
      FindBoxesInTurn<kRowsInTurn>(coord + first, bounds + first, rowLength, radius);
      y += kRowsInTurn;
    } else {
      FindBoxesInTurn<1>(coord + first, bounds + first, rowLength, radius);
      ++y;
    }
  }
}

void Dtf_PrefixSum_Rows(const f32* image, f32* prefix, u32 rowLength, u32 rowCount) {
  for (u32 y = 0; y < rowCount; ++y, image += rowLength, prefix += rowLength + 1) {
    prefix[0] = 0;
    std::partial_sum(image, image + rowLength, prefix + 1);
  }
}

void Dtf_BoxMean_Rows(f32* image, const DtfBoxBounds* bounds, const f32* prefix, u32 rowLength,
                      u32 rowCount, u32 repeat) {
  if (repeat == 0) return;
  for (u32 y = 0; y < rowCount; ++y, prefix += rowLength + 1) {
    // Values 2, 4, 6 have running sums 0, 2, 6, 12, so a box from 1 to 3 gives (12 - 2) / 2 = 5.
    // The box must not be empty; a radius that survives rounding puts x in its own box.
    for (u32 x = 0; x < rowLength; ++x) {
      const DtfBoxBounds box = *bounds++;
      *image++ =
          (prefix[box.end] - prefix[box.start]) * (1 / static_cast<f32>(box.end - box.start));
    }
  }
}

void Dtf_PrefixSumInPlace(f32* image, u32 rowLength, u32 rowCount) {
  for (u32 y = 0; y < rowCount; ++y, image += rowLength) {
    std::partial_sum(image, image + rowLength, image);
  }
}

void ColourChanges(f32* out, const u8* a, const u8* b, u32 count, u32 channels) {
  for (u32 i = 0; i < count; ++i) {
    int change = 0;
    // The bytes widen to int before the subtraction, so 10 and 250 differ by 240, not by a wrapped
    // 16.
    for (u32 c = 0; c < channels; ++c) change += std::abs(*a++ - *b++);
    out[i] = static_cast<f32>(change);
  }
}

}  // namespace rq
