// Neither codes nor measures exist for more than a row at a time. Vector lanes are neighbouring
// pixels; the look-up of the cost, which is scalar anyway, also makes the result pixel-major.
#include "matching/pixel_costs.h"

#include <algorithm>
#include <vector>

#include "base/parallel.h"
#include "matching/census.h"
#include "matching/lanes.h"
#include "matching/padded_image.h"

namespace rq {
namespace {

/// Disparities that share one load of the left code.
constexpr int kBatch = 4;

CensusWindow ConfiguredWindow(const SmParams& params) {
  const bool large = params.censusWidth == 9 && params.censusHeight == 7;
  return large ? CensusWindow::k9x7 : CensusWindow::k5x5;
}

/// One row of an image: its colours, and its codes with the slices of plane 0 first.
struct CodedRow {
  ColourPointer colours;
  ConstPlane8 codes;
  int lumaSlices;

  CodedRow From(int x) const {
    return {colours + x, codes.Window(x, 0, codes.width - x, codes.height), lumaSlices};
  }
};

/// Codes the rows of an image on demand, on any thread of a loop.
class RowCoder {
 public:
  RowCoder(ConstPlane8 image, int columns, const SmParams& params)
      : params_(params),
        padded_(image, columns, kCensusReach),
        slices_(CensusSlices(ConfiguredWindow(params), padded_.stride())),
        channels_(params.channelWeight1 == 0 ? 1 : kColourPlanes),
        columns_(columns),
        codes_(Area(CodeStride(), channels_ * slices_.size())) {}

  /// Valid until the same thread asks for another row.
  CodedRow Row(int y) {
    const int slices = static_cast<int>(slices_.size());
    const Plane8 codes{codes_.Mine(), columns_, slices, CodeStride()};
    const ColourPointer colours = padded_.At(0, y);
    for (int channel = 0; channel < channels_; ++channel) {
      const u8* row = colours.Channel(channel);
      CensusTransformRow(codes.Channel(channel), row, row, slices_,
                         channel == 0 ? params_.censusThresholdY : params_.censusThresholdChroma);
    }
    return {colours, codes.Window(0, 0, columns_, channels_ * slices), slices};
  }

 private:
  /// An odd number of cache lines, so that a column of slices spreads over the whole cache.
  int CodeStride() const {
    constexpr int kLine = 64;
    return (DivideRoundingUp(columns_, kLine) | 1) * kLine;
  }

  const SmParams& params_;
  PaddedImage padded_;
  std::vector<CensusSlice> slices_;
  int channels_;
  int columns_;
  ThreadScratch<u8> codes_;
};

/// The Hamming distances over slices [first, last) to the right pixels 0 to `kBatch` - 1 further
/// on.
HWY_INLINE std::array<PixelVector, kBatch> Distances(ConstPlane8 left, ConstPlane8 right, int first,
                                                     int last) {
  const PixelTag d;
  std::array<PixelVector, kBatch> sums;
  sums.fill(hn::Zero(d));
  for (int slice = first; slice < last; ++slice) {
    const PixelVector own = hn::LoadU(d, left.Row(slice));
    for (int i = 0; i < kBatch; ++i) {
      const PixelVector other = hn::LoadU(d, right.Row(slice) + i);
      sums[i] = hn::Add(sums[i], hn::PopulationCount(hn::Xor(own, other)));
    }
  }
  return sums;
}

/// For each disparity, both measures of one vector of pixels as ad * kMeasureLevels + census.
using MeasureTile = std::array<std::array<u16, kPixelLanes>, kMaxDispCount>;

void Measure(MeasureTile& tile, const CodedRow& left, const CodedRow& right, int count,
             const ChannelWeights weights) {
  for (int first = 0; first < count; first += kBatch) {
    const CodedRow shifted = right.From(first);
    const auto luma = Distances(left.codes, shifted.codes, 0, left.lumaSlices);
    const auto chroma = Distances(left.codes, shifted.codes, left.lumaSlices, left.codes.height);
    for (int i = 0; i < kBatch; ++i) {
      const PixelVector census = WeightedMean({luma[i], chroma[i]}, weights);
      const PixelVector ad = ColourDifference(left.colours, shifted.colours + i, weights);
      hn::StoreInterleaved2(census, ad, PixelTag(), reinterpret_cast<u8*>(&tile[first + i]));
    }
  }
}

void LookUpCosts(Plane8 costs, const MeasureTile& tile, const CostTable& table) {
  const u8* entries = reinterpret_cast<const u8*>(&table);
  for (int x = 0; x < costs.height; ++x) {
    u8* atZero = costs.Row(x) + costs.width - 1;
#pragma GCC unroll 8
    for (int disparity = 0; disparity < costs.width; ++disparity) {
      atZero[-disparity] = entries[tile[disparity][x]];
    }
  }
}

void FillCandidatesBeyond(Plane8 costs, int rightWidth, u8 cost) {
  for (int x = std::max(rightWidth - costs.width + 1, 0); x < costs.height; ++x) {
    std::fill_n(costs.Row(x), x + costs.width - rightWidth, cost);
  }
}

}  // namespace

void BuildPixelCosts(CostVolume8* volume, const u8* imageLeft, const u8* imageRight,
                     int extraColumns, const CostTable& table) {
  const SmParams& params = *Sm_Params_Get();
  const int width = params.width;
  const int count = params.dispCount;
  const ChannelWeights weights = ConfiguredWeights();
  const int columns = RoundUp(width, kPixelLanes);
  RowCoder leftCoder(WorkingPlane(imageLeft), columns, params);
  RowCoder rightCoder(WorkingPlane(imageRight, extraColumns),
                      columns + RoundUp(std::max(count, extraColumns), kPixelLanes), params);

  ForEachRow([&](int y) {
    alignas(kPixelLanes) MeasureTile tile;
    const CodedRow left = leftCoder.Row(y);
    const CodedRow right = rightCoder.Row(y);
    const Plane8 costs = CostsOfRow(volume, y);
    for (int x = 0; x < width; x += kPixelLanes) {
      Measure(tile, left.From(x), right.From(x), count, weights);
      LookUpCosts(costs.Window(0, x, count, std::min(kPixelLanes, width - x)), tile, table);
    }
    FillCandidatesBeyond(costs, width + extraColumns, table[kWorstAdCost][params.censusMaxCost]);
  });
}

}  // namespace rq
