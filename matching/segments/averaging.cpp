/*
 * Replaces the costs of a segment's pixels with the mean costs of the band along its border, one
 * mean per disparity. AverageSegments takes two masks down the same path: a builder fills them,
 * Segment labels each one, drops its small components and derives its band, and ReplaceCosts
 * averages over the band and writes the means back. The masks are prepared in parallel, each with
 * its own labels and band. The replacements run one after the other, so the second averages costs
 * that the first may already have changed.
 */
#include "matching/segments/averaging.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <span>
#include <vector>

#include "base/arithmetic.h"
#include "base/parallel.h"
#include "matching/segments/masks.h"
#include "matching/workspace.h"

namespace rq {
namespace {

/// Calls `body(segment, pixel)` for the pixels of rows [first, last) whose label is in a list, with
/// the label's place in the list.
class ListedPixels {
 public:
  // Inverts the list, so that a pixel's label leads straight to its place. The list {3, 7} gives
  // eight entries: 0 at 3, 1 at 7 and kUnlisted elsewhere. A label listed twice keeps its last
  // place.
  ListedPixels(const SegmentLabelMap16* labels, std::span<const u32> list) : labels_(labels) {
    for (size_t place = 0; place < list.size(); ++place) {
      // The map's labels have 16 bits, so a label beyond the capacity could match no pixel;
      // skipping it keeps the table to at most 65536 entries.
      if (list[place] > kSegmentLabelCapacity) continue;
      places_.resize(std::max<size_t>(places_.size(), list[place] + 1), kUnlisted);
      places_[list[place]] = place;
    }
  }

  template <typename Body>
  void InRows(int first, int last, const Body& body) const {
    const std::span<const int> places = places_;
    const int width = Sm_Params_Get()->width;
    for (size_t pixel = Area(width, first); pixel < Area(width, last); ++pixel) {
      const u16 label = labels_[pixel];
      // The table ends at the largest listed label, so the size check must come before the
      // look-up.
      if (label < places.size() && places[label] != kUnlisted) body(places[label], pixel);
    }
  }

 private:
  static constexpr int kUnlisted = -1;

  // Borrowed: the map must outlive this object.
  const SegmentLabelMap16* labels_;
  std::vector<int> places_;
};

/// For each segment, a row of cost sums, and the number of pixels in them.
struct BandSums {
  // Everything starts at zero. The sums of segment s begin at s * count, with one entry per
  // disparity.
  BandSums(size_t segments, size_t count) : costs(segments * count), pixels(segments) {}

  std::vector<u32> costs;
  std::vector<u32> pixels;
};

// Each piece of rows adds into sums of its own without locking, then takes the lock once to merge
// them into the total.
template <typename Cost>
BandSums SumBands(const Cost* volume, const ListedPixels& listed, size_t segments, const u8* band) {
  const size_t count = Sm_Params_Get()->dispCount;
  BandSums total(segments, count);
  std::mutex totalLock;
  const auto add = [](u32* sums, const auto* values, size_t size) {
    for (size_t i = 0; i < size; ++i) sums[i] += values[i];
  };
  // Sums modulo 2^32 do not depend on how the rows are grouped, so the pieces can be small.
  constexpr int kRowsPerPiece = 32;
  ParallelChunks(0, Sm_Params_Get()->height, kRowsPerPiece, [&](int first, int last) {
    BandSums own(segments, count);
    listed.InRows(first, last, [&](int segment, size_t pixel) {
      if (band[pixel] == 0) return;
      add(&own.costs[segment * count], volume + pixel * count, count);
      ++own.pixels[segment];
    });
    const std::lock_guard lock(totalLock);
    add(total.costs.data(), own.costs.data(), own.costs.size());
    add(total.pixels.data(), own.pixels.data(), segments);
  });
  return total;
}

// The sums are complete before the first cost is overwritten, so no mean contains a cost replaced
// in the same call.
template <typename Cost>
void ReplaceCosts(Cost* volume, const SegmentLabelMap16* labels, std::span<const u32> list,
                  const u8* band) {
  if (list.empty()) return;
  const size_t count = Sm_Params_Get()->dispCount;
  const ListedPixels listed(labels, list);
  const BandSums sums = SumBands(volume, listed, list.size(), band);
  std::vector<Cost> means(sums.costs.size());
  for (size_t i = 0; i < means.size(); ++i) {
    // Entry i belongs to segment i / count. Adding half the divisor rounds to nearest: a sum of 11
    // over 4 pixels gives (11 + 2) / 4 = 3.
    const u64 pixels = sums.pixels[i / count];
    means[i] = static_cast<Cost>(DivideOrZero(sums.costs[i] + pixels / 2, pixels));
  }
  ForEachRow([&](int y) {
    listed.InRows(y, y + 1, [&](int segment, size_t pixel) {
      if (sums.pixels[segment] == 0) return;
      std::copy_n(&means[segment * count], count, volume + pixel * count);
    });
  });
}

/// Sets the outer ring of a mask to 0, or to the ring inside it.
void SetOuterRing(Plane8 mask, bool fromInside) {
  const int right = mask.width - 1;
  const int bottom = mask.height - 1;
  for (int y = 0; y <= bottom; ++y) {
    mask.At(0, y) = fromInside ? mask.At(1, y) : 0;
    mask.At(right, y) = fromInside ? mask.At(right - 1, y) : 0;
  }
  // Rows come after columns, which settles the corners: (0, 0) copies (0, 1), which by now holds
  // the value of (1, 1).
  for (int x = 0; x <= right; ++x) {
    mask.At(x, 0) = fromInside ? mask.At(x, 1) : 0;
    mask.At(x, bottom) = fromInside ? mask.At(x, bottom - 1) : 0;
  }
}

// The limit is a fraction of the image area, and a segment of exactly that size still goes: 100 x
// 100 pixels at 1/100 remove segments of up to 100 pixels and keep those of 101.
void RemoveSmallSegments(Plane8 mask, ConstPlane16 labels, std::span<u32> counts) {
  const SmParams& params = *Sm_Params_Get();
  const auto scaledArea =
      static_cast<i32>(Area(mask.width, mask.height) * params.segmentMinAreaNum);
  const u32 smallMax = std::max(DivideOrZero(scaledArea, params.segmentMinAreaDen), 0);
  for (u32& count : counts) count = count <= smallMax ? 0 : count;
  for (int y = 0; y < mask.height; ++y) {
    ForEachRun(mask.Row(y), 0, mask.width, kMarked, [&](int first, int last) {
      // Touching pixels of a row share a label, so the first one decides for the run. Label 0 has
      // a count of 0, so marked pixels left without a label are cleared too.
      if (counts[labels.At(first, y)] == 0) std::fill(mask.Row(y) + first, mask.Row(y) + last, 0);
    });
  }
}

/// The segments of one mask.
struct Segmentation {
  SegmentMask8* mask;
  SegmentLabelMap16* labels;
  u8* band;
  std::vector<u32> list = {};
};

void Segment(Segmentation& segments) {
  const SmParams& params = *Sm_Params_Get();
  Buffer<u32> counts(kSegmentLabelCapacity);
  Sm_Segment_Label(segments.mask, segments.labels, counts.data(), params.width, params.height);
  // Removed segments have a count of 0 by now. They stay out of the list, and thus keep their
  // costs, although the label map still shows them.
  for (u32 label = 0; label < counts.size(); ++label) {
    if (counts[label] != 0) segments.list.push_back(label);
  }
  if (segments.list.empty()) return;
  Sm_SegmentBand_Build(segments.band, segments.mask, params.width, params.height,
                       params.segmentBandDilations);
}

/// The bands of mask A and B go to `bandA` and `bandB`.
template <typename Cost, typename Replace>
void AverageSegments(Cost* volume, const u8* image, u8 method, u8 arg, const Replace& replace,
                     u8* bandA, u8* bandB) {
  const SmPlanes& planes = *Sm_Workspace_Get();
  std::array both = {Segmentation{planes.maskPlane0, planes.labelsA, bandA},
                     Segmentation{planes.maskPlane1, planes.labelsB, bandB}};
  // The masks must be cleared because a method that matches neither builder leaves them as they
  // are; both lists then stay empty and no cost changes. The bands must be cleared because
  // building one only adds marks.
  for (Segmentation& segments : both) {
    std::fill_n(segments.mask, Sm_Params_Get()->pixelCount, 0);
    std::fill_n(segments.band, Sm_Params_Get()->pixelCount, 0);
  }
  if (method == kMaskByGradient) Sm_GradientMask_Build(both[0].mask, both[1].mask, image, arg);
  if (method == kMaskByRepetition) Sm_RepetitionMask_Build(both[0].mask, both[1].mask, image, arg);
  ParallelFor(0, both.size(), [&](int index) { Segment(both[index]); });
  for (const Segmentation& segments : both) {
    replace(volume, segments.labels, segments.list.data(), segments.list.size(), segments.band);
  }
}

}  // namespace

void Sm_SegmentCost_Average(CostVolume8* volume, const u8* image, u8 arg) {
  const SmPlanes& planes = *Sm_Workspace_Get();
  AverageSegments(volume, image, Sm_Params_Get()->segmentMaskMethod, arg, Sm_SegmentCost_Replace,
                  planes.maskPlane2, planes.matchConfidenceCopy);
}

void Sm_SegmentCost_Average16(i16* volume, const u8* image, u8 arg) {
  const bool byGradient = Sm_Params_Get()->segmentMaskMethod == kMaskByGradient;
  const size_t pixels = Sm_Params_Get()->pixelCount;
  std::vector<u8> bandA(pixels);
  std::vector<u8> bandB(pixels);
  AverageSegments(volume, image, byGradient ? kMaskByGradient : kMaskByRepetition, arg,
                  Sm_SegmentCost_Replace16, bandA.data(), bandB.data());
}

void Sm_Segment_Label(SegmentMask8* mask, SegmentLabelMap16* labels, u32* counts, u16 width,
                      u16 height) {
  const Plane8 plane{mask, width, height};
  // Labelling expects a clear ring. An empty image has no ring to write to.
  if (width > 0 && height > 0) SetOuterRing(plane, /*fromInside=*/false);
  Sm_Components_Label(mask, labels, counts, kSegmentLabelCapacity, width, height);
  RemoveSmallSegments(plane, {labels, width, height}, {counts, kSegmentLabelCapacity});
  // Were the ring left clear, segments reaching it would seem to have a border there, and their
  // band would follow the image edge. Copying inwards pixels needs at least two columns and rows.
  if (width > 1 && height > 1) SetOuterRing(plane, /*fromInside=*/true);
}

void Sm_SegmentBand_Build(u8* band, SegmentMask8* mask, i32 width, u32 height, u8 dilations) {
  const int rows = static_cast<int>(height);
  SetWhere({band, width, rows}, {mask, width, rows}, kMarked, [](Neighbourhood around) {
    const bool marked = around.At(0, 0) == kMarked;
    const bool atBorder = around.Least() < kMarked;
    return marked & atBorder;
  });
  // The mask serves as scratch space from here on, which is possible only because the border has
  // already been read from it.
  for (int i = 0; i < dilations; ++i) Sm_Mask_Dilate3x3(band, width, height, mask);
}

void Sm_SegmentCost_Replace(CostVolume8* volume, const SegmentLabelMap16* labels, const u32* list,
                            u16 count, const u8* band) {
  ReplaceCosts(volume, labels, {list, count}, band);
}

void Sm_SegmentCost_Replace16(i16* volume, const SegmentLabelMap16* labels, const u32* list,
                              u16 count, const u8* band) {
  ReplaceCosts(volume, labels, {list, count}, band);
}

}  // namespace rq
