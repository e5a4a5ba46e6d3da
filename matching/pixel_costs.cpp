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
  return large ? kCensus9x7 : kCensus5x5;
}

/// One row of an image: its colours, and the codes of its first `channels` planes.
struct CodedRow {
  ColourPointer colours;
  Plane8 codeBytes;
  int channels;

  CensusRow Codes(int channel) const { return {codeBytes.Channel(channel)}; }
  CodedRow From(int x) const {
    return {colours + x, codeBytes.Window(x, 0, codeBytes.width - x, codeBytes.height), channels};
  }
};

/// Codes the rows of an image on demand, on any thread of a loop.
class RowCoder {
 public:
  RowCoder(ConstPlane8 image, int columns, const SmParams& params)
      : params_(params),
        padded_(image, columns, kCensus9x7.radiusX),
        groups_(CensusGroups(ConfiguredWindow(params), padded_.stride())),
        channels_(params.channelWeight1 == 0 ? 1 : kColourPlanes),
        columns_(columns),
        codes_(Area(CodeStride(), channels_ * BytesPerCode())) {}

  /// Valid until the same thread asks for another row.
  CodedRow Row(int y) {
    const CodedRow row{
        padded_.At(0, y), {codes_.Mine(), columns_, BytesPerCode(), CodeStride()}, channels_};
    for (int channel = 0; channel < channels_; ++channel) {
      const u8* samples = row.colours.Channel(channel);
      CensusTransformRow(row.Codes(channel), samples, samples, groups_,
                         channel == 0 ? params_.censusThresholdY : params_.censusThresholdChroma);
    }
    return row;
  }

 private:
  int BytesPerCode() const { return CensusRow::BytesPerCode(static_cast<int>(groups_.size())); }

  /// An odd number of cache lines, so that the bytes of a code spread over the whole cache.
  int CodeStride() const {
    constexpr int kLine = 64;
    return (DivideRoundingUp(columns_, kLine) | 1) * kLine;
  }

  const SmParams& params_;
  PaddedImage padded_;
  std::vector<CensusGroup> groups_;
  int channels_;
  int columns_;
  ThreadScratch<u8> codes_;
};

/// A value for the right pixels 0 to `kBatch` - 1 further on.
using Batch = std::array<PixelVector, kBatch>;

/// The Hamming distances, summed over the planes [first, last). Two codes differ in all their set
/// bits but those they share. No neighbour is both brighter and darker, so the shared bits of both
/// kinds fit into one byte, which halves the counting.
HWY_INLINE Batch Distances(const CodedRow& left, const CodedRow& right, int first, int last) {
  const auto load = [](const u8* bytes) { return hn::LoadU(PixelTag(), bytes); };
  Batch distances;
  distances.fill(hn::Zero(PixelTag()));
  for (int channel = first; channel < last; ++channel) {
    const CensusRow own = left.Codes(channel);
    const CensusRow other = right.Codes(channel);
    Batch shared;
    shared.fill(hn::Zero(PixelTag()));
    for (int group = 0; group < own.Groups(); ++group) {
      for (int i = 0; i < kBatch; ++i) {
        const auto brighter = hn::And(load(own.Brighter(group)), load(other.Brighter(group) + i));
        const auto darker = hn::And(load(own.Darker(group)), load(other.Darker(group) + i));
        shared[i] = hn::Add(shared[i], hn::PopulationCount(hn::Or(brighter, darker)));
      }
    }
    for (int i = 0; i < kBatch; ++i) {
      const PixelVector setBits = hn::Add(load(own.SetBits()), load(other.SetBits() + i));
      distances[i] = hn::Add(distances[i], hn::Sub(setBits, hn::Add(shared[i], shared[i])));
    }
  }
  return distances;
}

/// For each disparity, both measures of one vector of pixels as ad * kMeasureLevels + census.
using MeasureTile = std::array<std::array<u16, kPixelLanes>, kMaxDispCount>;

void Measure(MeasureTile& tile, const CodedRow& left, const CodedRow& right, int count,
             const ChannelWeights weights) {
  for (int first = 0; first < count; first += kBatch) {
    const CodedRow shifted = right.From(first);
    const Batch luma = Distances(left, shifted, 0, 1);
    const Batch chroma = Distances(left, shifted, 1, left.channels);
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
