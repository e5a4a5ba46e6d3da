/*
 * Turns two rectified images into a map in one pass: set up the matcher, bring both images to its
 * size and planes, match, fill, refine, and write the result at full size. The stages hand their
 * data on through the shared SmParams and SmWorkspace, with dispOut as the map that the later ones
 * change in place. The set-up must therefore come before anything that reads them. The confidence
 * map setting chooses between a plain enlarged map and one that is warped and carries confidence.
 */
#include "engine/pipeline/depth.h"

#include <algorithm>

#include "base/buffer.h"
#include "base/plane.h"
#include "engine/codes.h"
#include "engine/front.h"
#include "engine/pipeline/outlier_smoothing.h"
#include "engine/pipeline/size_fit.h"
#include "image/colour.h"
#include "matching/match.h"
#include "matching/workspace.h"
#include "refinement/output/confidence_map.h"
#include "refinement/postprocess/post_process.h"
#include "refinement/solver/disparity_refine.h"

namespace rq {
namespace {

constexpr GridDivisors kGridDivisors{.luma = 8, .chroma = 8};
constexpr SolverSettings kSolverSettings{.lambda = 32, .maxIterations = 25};
constexpr f64 kSolverTolerance = 1e-5;

/// The solver's tiles grow with the map: a pixel for every 64 of its longer side, from 8 to 16.
u32 GridCell(const SmParams& params) {
  // A longer side of 640 gives 640 / 64 + 1 = 11. Below 512 the result stays at 8, and from 960 on
  // at 16.
  return std::clamp(std::max(params.width, params.height) / 64 + 1, 8, 16);
}

// Callers pass weights that add up to 256. Chroma takes over the luma census threshold and
// aggregation factor.
void SetChannelWeights(SmParams& params, u16 weight0, u16 weight1, u16 weight2) {
  params.channelWeight0 = weight0;
  params.channelWeight1 = weight1;
  params.channelWeight2 = weight2;
  params.censusThresholdChroma = params.censusThresholdY;
  params.aggColourFactorC1 = params.aggColourFactorY;
}

/// Drops the largest disparities, whose codes could not be told from `kDispFill` and `kDispNone`.
void LimitRangeToCodes(SmParams& params) {
  // The highest index kept is codeable - 1, and that times subpixelScale is at most kDispFill - 1.
  const int codeable = (kDispFill - 1) / params.subpixelScale + 1;
  if (params.dispCount <= codeable) return;
  params.dispCount = codeable;
  // The direction tells which end holds the largest disparities. If 100 of -127 to 0 may stay,
  // direction 0 leaves -99 to 0. Count and limits must keep agreeing: dispMax - dispMin + 1 is
  // dispCount.
  if (params.dispDirection == 0) {
    params.dispMin = params.dispMax - (codeable - 1);
  } else {
    params.dispMax = params.dispMin + (codeable - 1);
  }
}

/// Brings an image to the matcher's size and colour planes.
u32 StageImage(Plane8 dst, ConstPlane8 src) {
  Buffer<u8> fitted(kColourPlanes * Area(dst.width, dst.height));
  // The source must have the target's size or exactly twice it, the padded image with its extra
  // columns included.
  const u32 code =
      Eng_Image3_Fit(fitted.data(), dst.width, dst.height, src.data, src.width, src.height);
  if (code != kPipeOk) return code;
  return Eng_Pipeline_ColourPrep(dst.data, fitted.data(), dst.width, dst.height);
}

/// Leaves the dense map of the two images in `dispOut`.
u32 MatchAndFill(ConstPlane8 main, ConstPlane8 padded) {
  const SmParams& params = *Sm_Params_Get();
  SmWorkspace& work = *Sm_Workspace_Get();
  const Plane8 left{work.leftImage, params.width, params.height};
  const Plane8 right{work.rightImageWide, params.width + params.extraWidth, params.height};

  // Each step runs only if those before it succeeded, so the first failure is the code returned.
  u32 code = StageImage(left, main);
  if (code == kPipeOk) code = StageImage(right, padded);
  if (code == kPipeOk) code = Sm_Match(work.dispLeft, work.dispRight, left.data, right.data);
  if (code == kPipeOk)
    code = Ref_PostProcess(work.dispOut, work.dispLeft, work.dispRight, left.data);
  return code;
}

/// Aligns `dispOut` with the image's edges, and leaves the image as RGB in `guideImage`.
void Refine(const FaceRect* face) {
  const SmParams& params = *Sm_Params_Get();
  SmWorkspace& work = *Sm_Workspace_Get();
  Img_Yuv444ToRgbInterleaved(work.guideImage, work.leftImage, params.width, params.height);
  // The solver gets an array of its own, filled anew from the match confidence.
  std::copy_n(work.matchConfidenceCopy, params.pixelCount, work.solverConfidence);
  Fbs_DisparityRefine(work.leftImage, work.guideImage, work.dispOut, work.solverConfidence,
                      params.width, params.height, kGridDivisors, GridCell(params), kSolverSettings,
                      kSolverTolerance);
  if (face) {
    Ref_FaceRect_Refine(work.dispOut, work.labelsB, work.confidenceValid, work.leftImage,
                        work.guideImage, *face);
  }
  // Comes last, so that it also sees what the solver and the face step changed.
  SmoothOutliers({work.dispOut, params.width, params.height}, work.mapScratch,
                 params.subpixelScale);
}

u32 RefineToDisparityMap(Plane16 out, const FaceRect* face) {
  const SmParams& params = *Sm_Params_Get();
  Refine(face);
  return Eng_Map16_Fit(out.data, out.width, out.height, Sm_Workspace_Get()->dispOut, params.width,
                       params.height);
}

u32 RefineToConfidenceMap(Plane16 out, const FaceRect* face) {
  const SmParams& params = *Sm_Params_Get();
  const SmWorkspace& work = *Sm_Workspace_Get();
  // Unlike the plain map, this one needs a target of exactly twice the matcher's size; equal sizes
  // are refused. The test precedes the refinement, so nothing has been written to the target yet.
  if (out.width != 2 * params.width || out.height != 2 * params.height) return kPipeErrSizeMismatch;
  // Refine overwrites dispOut, and the confidence map is built from the map before and after it.
  const auto unrefined = Buffer<u16>::CopyOf(work.dispOut, params.pixelCount);
  Refine(face);

  u32 failure = 0;
  WarpTable table = WarpTable::kKeep;
  // The first call has the warp table kept and later calls reuse it. After a failure no further
  // warp is tried: the target is filled with kDispNone, so the builder still reads defined values,
  // and the first code is returned at the end. Eng_Output_Convert takes its size from the front,
  // so the target must have the front's size.
  const auto warp = [&](u16* dst, const u16* src) {
    if (failure == 0) failure = Eng_Output_Convert(dst, src, table);
    if (failure != 0) std::fill_n(dst, Area(out.width, out.height), kDispNone);
    table = WarpTable::kReuse;
  };
  Ref_ConfidenceMap_Build(out.data, unrefined.data(), work.dispOut, work.guideImage, params.width,
                          params.height, warp);
  return failure == 0 ? kPipeOk : failure;
}

}  // namespace

u32 Eng_Pipeline_Depth(u16* out, const u8* mainRect, const u8* paddedRect, u16 width, u16 height,
                       i16 dispMin, i16 dispMax, u16 extraWidth, u8 colourMode, u8 halfResolution,
                       u8 reserved, const FaceRect* faces, u32 faceCount) {
  // Declared before the set-up, so its destructor runs on every return, also when the set-up
  // fails.
  const ScopedContextRelease release;
  u32 code = Sm_Context_Init(width, height, extraWidth, colourMode, dispMin, dispMax, reserved,
                             halfResolution);
  if (code != kPipeOk) return code;
  // Has to follow the set-up, which provides the range, and precede the matching, which uses it.
  LimitRangeToCodes(*Sm_Params_Get());

  code = MatchAndFill({mainRect, width, height}, {paddedRect, width + extraWidth, height});
  if (code != kPipeOk) return code;

  const Plane16 map{out, width, height};
  const FaceRect* face = faceCount > 0 ? faces : nullptr;
  return ApiState().confidenceMapMode != 0 ? RefineToConfidenceMap(map, face)
                                           : RefineToDisparityMap(map, face);
}

// Runs once for each of the two images. Both calls see the same colour settings, so the second
// sets the same weights again.
u32 Eng_Pipeline_ColourPrep(u8* dst, const u8* src, u16 width, u16 height) {
  SmParams& params = *Sm_Params_Get();
  if (params.channelMode == kColourModeLuma || params.channelMode == kColourModeMainOnly) {
    // All the weight lies on luma, yet the chroma planes are still copied below, because the guide
    // image is made from them.
    SetChannelWeights(params, 256, 0, 0);
  } else if (params.colourConversion == kPlanesRgb) {
    // 86 + 85 + 85 = 256, the same total as with luma alone, so matching costs keep their scale.
    SetChannelWeights(params, 86, 85, 85);
    params.crossThresholdChroma = params.crossThresholdY;
    params.histFillWeightChroma = params.histFillWeightLuma;
    Img_Yuv444ToRgbPlanar(dst, src, width, height);
    return kPipeOk;
  } else if (params.colourConversion != kPlanesYuv) {
    return kPipeErrColourSetting;
  }
  std::copy_n(src, kColourPlanes * Area(width, height), dst);
  return kPipeOk;
}

}  // namespace rq
