/*
 * Builds and converts matching cost volumes stored as one image plane per disparity index. Colour
 * differences and census distances each start from a volume filled with a worst cost, and
 * `ForEachCandidate` then visits just the pixel pairs that lie inside both images, so the fill
 * remains wherever a pixel has no partner. `Sm_CostPlanes_Fuse16` joins the two 8-bit volumes into
 * a 16-bit one through the workspace's tables, from which the right view's costs can be copied
 * without matching again. Sizes and ranges come from the shared parameters, so these must not
 * change between the steps.
 */
#include "matching/variants/cost_planes.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "image/transpose.h"
#include "image/variants/box_mean.h"
#include "matching/lanes.h"
#include "matching/match.h"
#include "matching/pixel_costs.h"
#include "matching/variants/census_codes.h"
#include "matching/workspace.h"

namespace rq {
namespace {

/// Either layout is the other one transposed.
template <typename T>
void ChangeLayout(T* out, const T* in, bool toPlaneMajor) {
  // With 6 pixels and 3 indexes, the cost of pixel 2 at index 1 is entry 1 * 6 + 2 = 8 of the
  // planes and entry 2 * 3 + 1 = 7 of the pixel-major volume.
  const int pixels = Sm_Params_Get()->pixelCount;
  const int count = Sm_Params_Get()->dispCount;
  const int width = toPlaneMajor ? pixels : count;
  const int height = toPlaneMajor ? count : pixels;
  Transpose<T>({out, width, height}, {in, height, width}, Threading::kSerial);
}

/// Calls `body(planeStart, leftPixel, rightPixel)` for every candidate inside a right image with
/// `extraColumns` more columns. Those come first when the range is positive.
template <typename Body>
void ForEachCandidate(int extraColumns, const Body& body) {
  const SmParams& params = *Sm_Params_Get();
  const int rightWidth = params.width + extraColumns;
  for (int k = 0; k < params.dispCount; ++k) {
    // The right column is `x + offset`. With `dispMin` 0, no extra columns, width 10 and k = 3 the
    // offset is -3, so x runs from 3 to 9 and meets right columns 0 to 6. Four extra columns and
    // direction 1 make it 1, and all ten pixels have a partner.
    const int offset = (params.dispDirection == 1 ? extraColumns : 0) - params.dispMin - k;
    // Both bounds keep the right column inside its image. If the offset leaves no overlap, the
    // loop over x is empty.
    const int end = std::min<int>(params.width, rightWidth - offset);
    for (int y = 0; y < params.height; ++y) {
      for (int x = std::max(-offset, 0); x < end; ++x) {
        body(Area(params.pixelCount, k), Area(params.width, y) + x,
             Area(rightWidth, y) + (x + offset));
      }
    }
  }
}

// Writes only the entries of real candidates, so the caller must have filled `out`. `extraColumns`
// has to match the width for which the right words were made, or they would be read from the wrong
// pixels.
void CompareWords(CostPlanes8* out, const u64* wordsLeft, const u64* wordsRight, int extraColumns) {
  const auto codeAt = [](Plane<const u64> words, size_t pixel) {
    SerialCensusCode code;
    // A code's words lie a whole plane apart, as `Sm_CensusSerial_Transform` writes them, and are
    // gathered again for each candidate.
    for (size_t word = 0; word < code.size(); ++word) code[word] = words.Channel(word).data[pixel];
    return code;
  };
  ForEachCandidate(extraColumns, [&](size_t plane, size_t left, size_t right) {
    out[plane + left] = Sm_CensusSerial_Cost(codeAt(WorkingPlane(wordsLeft), left),
                                             codeAt(WorkingPlane(wordsRight, extraColumns), right));
  });
}

void BuildCensusPlanes(CostPlanes8* out, const u8* imageLeft, const u8* imageRight, bool wide) {
  const SmParams& params = *Sm_Params_Get();
  constexpr size_t kWords = SerialCensusCode().size();
  std::vector<u64> left(kWords * params.pixelCount);
  std::vector<u64> right(kWords * (wide ? params.pixelCountWide : params.pixelCount));
  // This must come before the comparison, which skips pixels without a partner.
  std::fill_n(out, VolumeEntries(), params.censusMaxCost);
  Sm_CensusSerial_Transform(left.data(), imageLeft, 0);
  Sm_CensusSerial_Transform(right.data(), imageRight, wide);
  (wide ? Sm_CensusPlanes_CostWide : Sm_CensusPlanes_Cost)(out, left.data(), right.data());
}

}  // namespace

void Sm_Volume8_ToPlaneMajor(CostPlanes8* planes, const CostVolume8* volume) {
  ChangeLayout(planes, volume, /*toPlaneMajor=*/true);
}

void Sm_Volume8_ToPixelMajor(CostVolume8* volume, const CostPlanes8* planes) {
  ChangeLayout(volume, planes, /*toPlaneMajor=*/false);
}

void Sm_Volume16_ToPixelMajor(CostVolume16* volume, const CostPlanes16* planes) {
  ChangeLayout(volume, planes, /*toPlaneMajor=*/false);
}

void Volume16ToPlaneMajor(CostPlanes16* planes, const CostVolume16* volume) {
  ChangeLayout(planes, volume, /*toPlaneMajor=*/true);
}

// The caller owns the copy, which is independent of `planes`.
Buffer<CostVolume16> PixelMajorCopy(const CostPlanes16* planes) {
  Buffer<CostVolume16> volume(VolumeEntries());
  Sm_Volume16_ToPixelMajor(volume.data(), planes);
  return volume;
}

// Both images are indexed with planes of `pixelCount` samples, so the right one must come without
// extra columns.
void Sm_AdCostPlanes_Build(CostPlanes8* out, const u8* imageLeft, const u8* imageRight) {
  const ChannelWeights weights = ConfiguredWeights();
  const size_t pixels = Sm_Params_Get()->pixelCount;
  std::fill_n(out, VolumeEntries(), kWorstAdCost);
  ForEachCandidate(0, [&](size_t plane, size_t left, size_t right) {
    int sum = 0;
    for (int channel = 0; channel < kColourPlanes; ++channel) {
      sum += weights[channel] *
             AbsDiff(imageLeft[channel * pixels + left], imageRight[channel * pixels + right]);
    }
    // The sum is scaled down before it is clamped, so a weighted difference of 300 is stored as
    // 255.
    out[plane + left] = SaturateCast<u8>(sum >> kChannelWeightBits);
  });
}

void Sm_AdCostPlanes_BuildAlt(CostPlanes8* out, const u8* imageLeft, const u8* imageRight) {
  Sm_AdCostPlanes_Build(out, imageLeft, imageRight);
}

// Averages each disparity's plane on its own, so costs of different disparities never mix. The
// fill value of pixels without a partner takes part, and can raise the means of pixels near them.
void Sm_AdCostPlanes_Smooth(CostPlanes8* out, const u8* imageLeft, const u8* imageRight) {
  const SmParams& params = *Sm_Params_Get();
  Buffer<u8> cropped(Area(params.pixelCount, kColourPlanes));
  Buffer<CostPlanes8> raw(VolumeEntries());
  const auto build = params.extraWidth != 0 ? Sm_AdCostPlanes_BuildAlt : Sm_AdCostPlanes_Build;
  // `cropped` is storage for the narrower right image and has to live until the build is done.
  // Either builder gives the same costs.
  build(raw.data(), imageLeft, WithoutExtraColumns(imageRight, cropped.data()));
  for (size_t plane = 0; plane < raw.size(); plane += params.pixelCount) {
    Img_BoxMean8u(out + plane, &raw[plane], params.width, params.height, params.costMeanRadiusX,
                  params.costMeanRadiusY);
  }
}

void Sm_CensusPlanes_Cost(CostPlanes8* out, const u64* wordsLeft, const u64* wordsRight) {
  CompareWords(out, wordsLeft, wordsRight, 0);
}

void Sm_CensusPlanes_CostWide(CostPlanes8* out, const u64* wordsLeft, const u64* wordsRight) {
  CompareWords(out, wordsLeft, wordsRight, Sm_Params_Get()->extraWidth);
}

void Sm_CensusPlanes_Build(CostPlanes8* out, const u8* imageLeft, const u8* imageRight) {
  BuildCensusPlanes(out, imageLeft, imageRight, /*wide=*/false);
}

void Sm_CensusPlanes_BuildWide(CostPlanes8* out, const u8* imageLeft, const u8* imageRight) {
  BuildCensusPlanes(out, imageLeft, imageRight, /*wide=*/true);
}

void Sm_CostPlanes_Fuse16(CostPlanes16* out, const CostPlanes8* ad, const CostPlanes8* census) {
  const SmParams& params = *Sm_Params_Get();
  const SmWorkspace& tables = *Sm_Workspace_Get();
  std::transform(ad, ad + VolumeEntries(), census, out, [&](u8 difference, u8 distance) {
    // The colour term has its own shift, but the last shift comes after the addition, so that the
    // fractions count together: terms of 75 and 51 with a shift of 1 give 126 >> 1 = 63, where
    // shifting each first would give 37 + 25 = 62.
    const u32 adTerm = u32{params.adTermWeight} * tables.adTable[difference] >> params.adTermShift;
    return (adTerm + tables.censusTable[distance]) >> params.costTableShift;
  });
}

// A pair costs the same from either side, so its cost only moves within the plane, from the left
// pixel to the right one. The volumes must not overlap, because the fill comes before the left
// costs are read.
void Sm_CostPlanes_RightView16(CostPlanes16* right, const CostPlanes16* left) {
  std::fill_n(right, VolumeEntries(), Sm_Params_Get()->outOfRangeCost);
  ForEachCandidate(0, [&](size_t plane, size_t leftPixel, size_t rightPixel) {
    right[plane + rightPixel] = left[plane + leftPixel];
  });
}

// `count` must not exceed the number of planes. Up to 255 costs of 16 bits fit the 32-bit sum, so
// the check sees the true total.
u32 Sm_CostPlanes_SumFirst(u16* out, const CostPlanes16* cost, u8 count) {
  const size_t pixels = Sm_Params_Get()->pixelCount;
  for (size_t pixel = 0; pixel < pixels; ++pixel) {
    u32 sum = 0;
    for (int k = 0; k < count; ++k) sum += cost[k * pixels + pixel];
    // A sum of 65535 still passes. On failure the earlier pixels are already written and the
    // others are left as they were.
    if (sum > std::numeric_limits<u16>::max()) return kSmErrCostOverflow;
    out[pixel] = sum;
  }
  return kPipeOk;
}

// `first` is the pixel's entry in the first plane, and its other costs follow at steps of
// `pixelCount`. Costs are compared as signed numbers, so they must stay below 32768. An empty
// range gives 65535.
u16 Sm_CostPlanes_Min(const CostPlanes16* first) {
  const SmParams& params = *Sm_Params_Get();
  if (params.dispCount == 0) return std::numeric_limits<u16>::max();
  i16 least = std::numeric_limits<i16>::max();
  for (int k = 0; k < params.dispCount; ++k) {
    least = std::min(least, static_cast<i16>(first[Area(params.pixelCount, k)]));
  }
  return least;
}

}  // namespace rq
