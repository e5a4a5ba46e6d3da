// The exported calls that take images: the four runs and the HDR polish.

#include <algorithm>

#include "engine/api/boundary.h"
#include "engine/core.h"
#include "engine/front.h"
#include "engine/input_image.h"

using namespace rq;

namespace {

/// Runs `compute`, which writes `out`, as the engine's one run in progress.
template <typename Compute>
u32 RunExclusively(u16* out, const Compute& compute) {
  EngineApiState& api = ApiState();
  if (!api.initialised) return kEngErrNotInit;
  if (api.busy.exchange(true)) return kEngErrBusy;

  const u32 code = GuardedOnTeam(compute);
  if (code != 0) std::fill_n(out, Area(api.width, api.height), kDispNone);
  api.faceCount = 0;
  api.busy = false;
  return code;
}

/// From two `PlanarYuv444` images to the map in the main camera's raw geometry.
u32 ComputeMap(u16* out, const u8* second, const u8* main, u32 lensCode) {
  EngineApiState& api = ApiState();
  api.colourMode = ColourModeOf(api.mainFormat, api.secondFormat);
  const auto runInto = [&](u16* map) {
    return Eng_Run(map, second, main, lensCode, api.colourMode, api.faces.data(), api.faceCount);
  };
  if (api.confidenceMapMode != 0) return runInto(out);  // that map comes warped

  Buffer<u16> rectified(Area(api.width, api.height));
  if (const u32 code = runInto(rectified.data())) return code;
  return Eng_Output_Convert(out, rectified.data());
}

/// Checks two images and keeps their formats, from which the colour mode follows.
u32 AcceptImages(const InputImageDesc* main, const InputImageDesc* second) {
  if (const u32 code = CheckInputImage(main)) return code;
  if (const u32 code = CheckInputImage(second)) return code;
  ApiState().mainFormat = main->format;
  ApiState().secondFormat = second->format;
  return 0;
}

/// A frame whose chroma follows its luma. The size means nothing while the engine is closed.
InputImageDesc SemiPlanarImage(const u8* frame, u32 width, u32 height) {
  const size_t lumaSize = frame && ApiState().initialised ? Area(width, height) : 0;
  return {kFmtYuv420SemiPlanar, {width}, {frame, frame + lumaSize}};
}

}  // namespace

u32 rqKRM2_Run(u16* out, const u8* secondNv, const u8* mainNv, u32 lensCode) {
  const EngineApiState& api = ApiState();
  const InputImageDesc main = SemiPlanarImage(mainNv, api.width, api.height);
  const InputImageDesc second = SemiPlanarImage(secondNv, api.secondWidth, api.secondHeight);
  return rqKRM2_DepthGen(out, &main, &second, lensCode, kVcmCodeNone);
}

u32 rqKRM2_Run_YOnly(u16* out, const u8* mainNv, const u8* secondY, u32 lensCode, u32 lensCode2) {
  const EngineApiState& api = ApiState();
  const InputImageDesc main = SemiPlanarImage(mainNv, api.width, api.height);
  const InputImageDesc second{kFmtLumaOnly, {api.secondWidth}, {secondY}};
  return rqKRM2_DepthGen(out, &main, &second, lensCode, lensCode2);
}

u32 rqKRM2_DepthGen(u16* out, const InputImageDesc* mainImage, const InputImageDesc* secondImage,
                    u32 lensCode, u32 lensCode2) {
  const EngineApiState& api = ApiState();
  if (!out || !mainImage || !secondImage) return kEngErrNullArg;
  if (api.busy) return kEngErrBusy;  // before anything that the other run reads is stored
  if (const u32 code = AcceptImages(mainImage, secondImage)) return code;
  Eng_LensCode2_Set(lensCode2);

  return RunExclusively(out, [&] {
    const Buffer<u8> main = ConvertedImage(*mainImage, api.width, api.height);
    const Buffer<u8> second = ConvertedImage(*secondImage, api.secondWidth, api.secondHeight);
    return ComputeMap(out, second.data(), main.data(), lensCode);
  });
}

u32 rqKRM2_Run_YCC444(u16* out, const u8* secondImage, const u8* mainImage, u32 lensCode) {
  if (!out || !secondImage || !mainImage) return kEngErrNullArg;
  return RunExclusively(out, [&] { return ComputeMap(out, secondImage, mainImage, lensCode); });
}

u32 rqKRM2_DepthPolishForHDR(u16* depth, i16* mapA, const i16* mapB, const InputImageDesc* img1,
                             const InputImageDesc* img2) {
  EngineApiState& api = ApiState();
  if (!depth || !mapA || !mapB || !img1 || !img2) return kEngErrNullArg;
  if (const u32 code = AcceptImages(img1, img2)) return code;
  if (!api.initialised) return kEngErrNotInit;
  api.colourMode = ColourModeOf(api.mainFormat, api.secondFormat);

  return GuardedOnTeam([&] {
    const Buffer<u8> first = ConvertedImage(*img1, api.width, api.height);
    const Buffer<u8> second = ConvertedImage(*img2, api.width, api.height);
    return Eng_HdrPolish(depth, mapA, mapB, first.data(), second.data(), api.colourMode);
  });
}
