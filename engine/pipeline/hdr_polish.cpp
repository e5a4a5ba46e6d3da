/*
 * Fills the holes of a map at half resolution and returns it at full size with its remaining holes
 * marked. The values of mapB and both images are halved for the fill. Only after it has succeeded
 * are mapA and depth written, so a failure leaves them as they were. mapA is merged first, since
 * it then decides how the holes in depth are marked.
 */
#include "engine/pipeline/hdr_polish.h"

#include "base/buffer.h"
#include "base/plane.h"
#include "engine/pipeline/size_fit.h"
#include "matching/workspace.h"
#include "refinement/output/resample.h"
#include "refinement/regions/vote_fill.h"

namespace rq {
namespace {

// Needs an even width and height. The caller's size check ensures this, so the fit cannot report a
// mismatch.
Buffer<u8> HalvedImage(const u8* image, u16 width, u16 height) {
  Buffer<u8> half(kColourPlanes * Area(width / 2, height / 2));
  Eng_Image3_Fit(half.data(), width / 2, height / 2, image, width, height);
  return half;
}

Buffer<u16> HalvedMap(const u16* map, u16 width, u16 height) {
  Buffer<u16> half(Area(width / 2, height / 2));
  Ref_Decimate2x16u(half.data(), map, width, height);
  return half;
}

/// Gives `map` the holes of `other`, and coarsens it to what half resolution can hold.
void MergeHoles(u16* map, const u16* other, u16 width, u16 height) {
  for (size_t i = 0; i < Area(width, height); ++i) {
    if (other[i] == kDispNone) map[i] = kDispNone;
  }
  // The halved copy is complete before the enlargement starts, so the map can be both source and
  // target.
  Ref_Upsample2x16u(map, HalvedMap(map, width, height).data(), width / 2, height / 2, kDispNone);
}

/// Tells the pixels that never had a value from those that could not be filled.
void MarkHoles(u16* depth, const u16* holes, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (holes[i] == kDispNone) {
      depth[i] = kDispNone;
    } else if (depth[i] == kDispNone) {
      depth[i] = kDispFill;
    }
  }
}

}  // namespace

u32 Eng_Pipeline_HdrPolish(u16* depth, i16* mapA, const i16* mapB, const u8* img1, const u8* img2,
                           u16 width, u16 height, i16 dispMin, u16 dispMax, u8 colourMode,
                           u8 halfResolution, u8 reserved) {
  const ScopedContextRelease release;
  u32 code =
      Sm_Context_Init(width, height, 0, colourMode, dispMin, dispMax, reserved, halfResolution);
  if (code != kPipeOk) return code;
  const SmParams& params = *Sm_Params_Get();
  if (width != 2 * params.width || height != 2 * params.height) return kPipeErrSizeMismatch;

  // The codes are compared as unsigned 16-bit values, so the signed maps are viewed that way.
  u16* const holes = reinterpret_cast<u16*>(mapA);
  const u16* const values = reinterpret_cast<const u16*>(mapB);
  Buffer<u16> filled(params.pixelCount);
  code = Ref_HdrHoleFill(filled.data(), HalvedMap(values, width, height).data(),
                         HalvedImage(img1, width, height).data(),
                         HalvedImage(img2, width, height).data());
  if (code != kPipeOk) return code;

  MergeHoles(holes, values, width, height);
  Ref_Upsample2x16u(depth, filled.data(), params.width, params.height, kDispNone);
  MarkHoles(depth, holes, Area(width, height));
  return kPipeOk;
}

}  // namespace rq
