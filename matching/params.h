// The settings of matching and refinement: one block per process, rewritten by `Sm_Context_Init`.
#pragma once

#include "base/types.h"

namespace rq {

/// Which of the two input images carry colour.
enum InputColourMode : u8 { kColourModeLuma = 0, kColourModeMainOnly = 1, kColourModeBoth = 2 };

/// Values of `SmParams::colourConversion`: what the three planes of the working images hold.
enum : u8 { kPlanesYuv = 0, kPlanesRgb = 1 };

/// Values of `SmParams::finalSelectMethod`: how the serial pipeline combines the path directions.
enum : u8 {
  kSelectRaw = 0,
  kSelectEight = 1,
  kSelectHalves = 2,
  kSelectTurned = 3,
  kSelectFour = 4
};

/// Values of `SmParams::subpixelMethod`; any other leaves whole disparities.
enum : u8 { kSubpixelParabola = 1, kSubpixelFit = 2, kSubpixelLinear = 3 };

/// Values of `SmParams::segmentMaskMethod`.
enum : u8 { kMaskByGradient = 1, kMaskByRepetition = 2 };

/// The value of `SmParams::segmentAveraging` that switches the averaging on.
inline constexpr u8 kSegmentAveragingOn = 2;

/// The disparity count is a multiple of `kDispCountStep` and at most `kMaxDispCount`.
inline constexpr int kDispCountStep = 8;
inline constexpr int kMaxDispCount = 128;

/// Results of `Sm_Params_Validate` other than `kPipeOk`.
enum : u32 {
  kSmErrRangeOrder = 257,     ///< the range is empty or reversed
  kSmErrRangeAndExtra = 258,  ///< extra columns need a range that starts or ends at 0
  kSmErrExtraWidth = 259,     ///< the extra columns differ from the disparity count
  kSmErrRangeTooLarge = 261,  ///< more disparities than `kMaxDispCount`, or than 16 bits count
  kSmErrCensusEven = 263,
  kSmErrCensusArea = 264,
  kSmErrCensusSmooth = 265,  ///< the centre's smoothing is larger than the census window
  kSmErrWeights = 272,       ///< the channel weights do not add up to 256
  kSmErrOutlierScale = 769,
};

/// The initialisers are the system's configuration; fields without one are derived at set-up.
/// Sizes and distances are in pixels of the matcher's resolution.
struct SmParams {
  // Size and range.
  u16 width;
  u16 height;
  u32 pixelCount;
  u32 pixelCountWide;  ///< samples in one plane of the right image, extra columns included
  u16 extraWidth;      ///< extra columns of the right image; may exceed `dispCount`
  u8 channelMode;      ///< an `InputColourMode`
  i16 dispMax;
  i16 dispMin;
  u16 dispCount;
  u8 dispDirection;  ///< 1 when the range extends toward positive disparities
  u8 subpixelScale;  ///< codes per pixel of disparity

  // Choices of method.
  u8 confidenceGapRule = 0;
  u8 finalSelectMethod = kSelectEight;
  u8 subpixelMethod = kSubpixelFit;
  u8 mapFilterMode = 2;
  u8 colourConversion = kPlanesYuv;

  // Matching cost. Each term is 1 - exp(-difference / lambda), scaled by 255 << costTableShift;
  // the colour (AD) and auxiliary terms are then multiplied by weight >> shift.
  u8 costMeanRadiusX = 0;
  u8 costMeanRadiusY = 0;
  f32 adLambda = 64.0f;
  u8 censusWidth = 9;  ///< narrow images get a smaller window, largest cost and lambda
  u8 censusHeight = 7;
  i16 censusThresholdY = 2;  ///< a neighbour within this of the centre counts as similar
  i16 censusThresholdChroma = 1;
  u8 censusSmoothWidth = 0;
  u8 censusSmoothHeight = 0;
  u8 censusMaxCost = 2 * 9 * 7;
  f32 censusLambda = 63.0f;
  u8 auxMaxCost = 50;
  f32 auxLambda = 25.0f;
  u16 auxTermWeight = 0;
  u8 auxTermShift = 9;
  u8 costTableShift = 8;
  u16 adTermWeight = 32;
  u8 adTermShift = 9;
  u16 channelWeight0 = 170;  ///< the three weights add up to 256
  u16 channelWeight1 = 43;
  u16 channelWeight2 = 43;
  i16 outOfRangeCost;  ///< the cost of the worst possible match

  // Semi-global matching.
  u16 sgmP1 = 255;    ///< penalty for a disparity step of one
  u16 sgmP2 = 765;    ///< penalty for a larger step
  u16 sgmP1Edge = 0;  ///< the same across a strong colour edge
  u16 sgmP2Edge = 50;
  u8 sgmPlateauRule = 1;
  u8 sgmPlateauMinRun = 5;
  u8 sgmAdaptThresholdY = 30;
  u8 sgmAdaptThresholdChroma = 20;

  // Match confidence.
  u16 confidenceCostMax = 35;
  f32 confidenceRatioMin = 1.5f;  ///< second-best cost over best cost
  u16 confidenceGapMin = 5;       ///< second-best cost less best cost
  u8 uniquenessConfidenceMax = 5;

  // Local aggregation with adaptive weights.
  u8 aggRadiusX = 15;
  u8 aggRadiusY = 15;
  u16 aggColourFactorY = 1;
  u16 aggColourFactorC1 = 2;
  u16 aggColourFactorC2 = 2;
  f32 aggColourSigma = 5.0f;
  f32 aggSpatialSigma = 15.0f;

  // Left-right check.
  u8 lrCheckLenient = 1;
  i16 lrThreshold = 8;  ///< in disparity codes

  // Cross-based support regions.
  u16 crossThresholdY = 10;
  u16 crossThresholdChroma = 10;
  u16 crossArmMaxH = 63;
  u16 crossArmMaxV = 63;

  // Consistency vote.
  u16 outlierDeviationMax = 16;
  u16 outlierDeviationMin = 16;
  u16 outlierSupportScale = 1000;
  u8 supportPercentMax = 5;
  u8 supportPercentMin = 5;
  u16 supportCountRef = 2000;
  u16 supportValueLimit = 1023;
  u8 supportPercentHigh = 40;
  u16 supportPercentBorder = 50;
  u32 rareValueWindow = 24;
  u32 rareValueWindowGrowth = 3;
  f32 rareValuePercent = 0.5f;

  // Cost averaging over segments of repetitive texture.
  u8 segmentAveraging = kSegmentAveragingOn;
  u8 segmentMaskMethod = kMaskByRepetition;
  u8 segmentMaskArg = 2;
  u8 repetitionWeight0 = 86;  ///< the three weights add up to 256
  u8 repetitionWeight1 = 85;
  u8 repetitionWeight2 = 85;
  u8 repetitionPeakThreshold = 30;
  u8 repetitionValleyThreshold = 15;
  u8 repetitionShiftDivisor = 2;
  u8 repetitionEarlyCountMin = 0;
  u8 repetitionCountFactor = 2;
  f32 repetitionAreaScale;      ///< the image's area over that of a 400 x 300 one
  u32 segmentMinAreaNum = 150;  ///< segments up to Num / Den of the image are ignored
  i32 segmentMinAreaDen = 120000;
  u8 gradientMaskWindow = 3;
  u8 gradientMaskThreshold = 30;
  u8 segmentBandDilations = 2;

  // Edge-aware median.
  u16 medianThresholdY = 100;
  u16 medianThresholdChroma = 50;

  // Filling occlusions from the background.
  u8 backgroundNearWindow = 15;
  u8 backgroundFarWindow = 63;
  u8 backgroundBoxUp = 31;
  u8 backgroundBoxDown = 31;
  u8 backgroundBoxLeft = 7;
  u8 backgroundBoxRight = 56;
  u32 backgroundAreaMax;
  u16 backgroundColourLimitY = 10;
  u16 backgroundColourLimitChroma = 10;
  u16 backgroundConfidenceMin = 4;

  // Filling holes by region vote.
  u8 voteIterations = 5;
  u16 voteMinCount = 50;
  u8 votePercentStart = 5;
  u8 votePercentStep = 5;
  u8 votePercentMax = 25;

  // Filling holes by cross vote.
  u8 crossVoteIterations = 20;
  u8 crossVoteLatePass = 15;
  u8 crossVotePercentStart = 5;
  u8 crossVotePercentStep = 5;
  u8 crossVotePercentStepLate = 10;
  u8 crossVotePercentMax = 50;
  u8 crossVotePercentMaxLate = 90;

  // Filling holes from window histograms.
  u8 validMedianMinCount = 3;
  u8 histFillPasses = 4;
  u16 histFillWindowW = 10;
  u16 histFillWindowH = 10;
  u16 histFillGrowW = 10;
  u16 histFillGrowH = 10;
  u16 histFillColourLimit = 25;
  u16 histFillWeightLuma = 1;
  u16 histFillWeightChroma = 2;
};

/// The process's block. It may be changed between stages, never during one.
SmParams* Sm_Params_Get();
SmParams* Sm_Params_Peek();

/// `kPipeOk`, or the `kSmErr` code of the first setting that the matcher cannot work with.
u32 Sm_Params_Validate();

}  // namespace rq
