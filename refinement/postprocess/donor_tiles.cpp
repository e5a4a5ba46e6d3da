#include "refinement/postprocess/donor_tiles.h"

#include <bit>
#include <limits>

namespace rq {
namespace {

// A range of colours is one word of six fields: 256 - lowest and highest + 1 for each plane. So the
// fields grow with the range, and 0 is the empty one. A spare top bit in each field lets one
// subtraction compare all six.
constexpr int kFields = 2 * kColourPlanes;
constexpr int kFieldBits = 10;
constexpr u64 kFieldMask = (1 << kFieldBits) - 1;
constexpr int kSampleValues = 256;

template <typename FieldAt>
constexpr u64 PackFields(const FieldAt& fieldAt) {
  u64 word = 0;
  for (int i = 0; i < kFields; ++i) word |= static_cast<u64>(fieldAt(i)) << (i * kFieldBits);
  return word;
}

constexpr u64 kSpareBits = PackFields([](int) { return 1 << (kFieldBits - 1); });

u64 PackRange(const Colour& lowest, const Colour& highest, ColourTolerance margin) {
  return PackFields([&](int i) {
    const int c = i / 2;
    const int extent = i % 2 == 0 ? kSampleValues - lowest[c] : highest[c] + 1;
    return std::min(extent + margin.OfPlane(c), kSampleValues);
  });
}

bool Contains(u64 outer, u64 inner) {
  return (((outer | kSpareBits) - inner) & kSpareBits) == kSpareBits;
}

u64 Union(u64 a, u64 b) {
  return PackFields([&](int i) {
    return std::max(a >> (i * kFieldBits) & kFieldMask, b >> (i * kFieldBits) & kFieldMask);
  });
}

/// Lowers and raises each column's extremes to its sample, where that belongs to a donor.
void TrackExtremes(u8* __restrict lowest, u8* __restrict highest, const u8* samples,
                   const u16* values, int width) {
  for (int x = 0; x < width; ++x) {
    const u8 isDonor = values[x] < kDispNone ? 0xFF : 0;
    lowest[x] = std::min<u8>(lowest[x], samples[x] | ~isDonor);
    highest[x] = std::max<u8>(highest[x], samples[x] & isDonor);
  }
}

}  // namespace

DonorTiles::DonorTiles(const Donors& donors)
    : tolerance_(donors.tolerance),
      columns_(DivideRoundingUp(donors.values.width, kSize)),
      ranges_(Area(columns_, DivideRoundingUp(donors.values.height, kSize))) {
  ParallelChunks(0, donors.values.height, kSize,
                 [&](int top, int bottom) { SummariseBand(donors, top, bottom); });
}

void DonorTiles::SummariseBand(const Donors& donors, int top, int bottom) {
  const int stride = columns_ * kSize;
  std::vector<u8> lows(Area(stride, kColourPlanes), 0xFF);
  std::vector<u8> highs(lows.size(), 0);
  for (int c = 0; c < kColourPlanes; ++c) {
    for (int y = top; y < bottom; ++y) {
      TrackExtremes(&lows[c * stride], &highs[c * stride], donors.guide.Channel(c).Row(y),
                    donors.values.Row(y), donors.values.width);
    }
  }
  for (int column = 0; column < columns_; ++column) {
    Colour lowest;
    Colour highest;
    for (int c = 0; c < kColourPlanes; ++c) {
      const int first = c * stride + column * kSize;
      lowest[c] = *std::min_element(&lows[first], &lows[first] + kSize);
      highest[c] = *std::max_element(&highs[first], &highs[first] + kSize);
    }
    if (lowest[0] <= highest[0]) Widen(column, top / kSize, lowest, highest);
  }
}

void DonorTiles::Widen(int column, int row, const Colour& lowest, const Colour& highest) {
  std::atomic<u64>& range = ranges_[Area(columns_, row) + column];
  const u64 known = range.load(std::memory_order_relaxed);
  const u64 added = PackRange(lowest, highest, tolerance_);
  if (!Contains(known, added)) range.store(Union(known, added), std::memory_order_relaxed);
}

PixelWindow DonorTiles::Narrow(PixelWindow window, const Colour& colour) const {
  const u64 wanted = PackRange(colour, colour, {0, 0});
  const int left = window.left / kSize;
  const int right = DivideRoundingUp(window.right, kSize);
  const int top = window.top / kSize;
  const int bottom = DivideRoundingUp(window.bottom, kSize);
  if (std::max(right - left, bottom - top) > std::numeric_limits<u32>::digits) return window;

  // One bit for each column and each row of tiles that may hold a donor.
  u32 columns = 0;
  u32 rows = 0;
  for (int row = bottom - 1; row >= top; --row) {
    const std::atomic<u64>* ranges = &ranges_[Area(columns_, row)];
    u32 hits = 0;
    for (int column = right - 1; column >= left; --column) {
      hits = 2 * hits + Contains(ranges[column].load(std::memory_order_relaxed), wanted);
    }
    columns |= hits;
    rows = 2 * rows + (hits != 0);
  }
  if (rows == 0) return {};
  return {std::max(window.left, (left + std::countr_zero(columns)) * kSize),
          std::max(window.top, (top + std::countr_zero(rows)) * kSize),
          std::min<int>(window.right, (left + std::bit_width(columns)) * kSize),
          std::min<int>(window.bottom, (top + std::bit_width(rows)) * kSize)};
}

}  // namespace rq
