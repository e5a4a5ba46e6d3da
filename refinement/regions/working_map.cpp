/*
 * Applies one rule per sample through `MapSamples`, which lets each result overwrite an input.
 */
#include "refinement/regions/working_map.h"

namespace rq {

void Ref_InvalidCodes_Fold(DisparityMap16* a, const DisparityMap16* b, u8 mode) {
  const auto fold = [mode](u16 value, u16 other) {
    return IsInvalidCode(other, mode) ? u16{kDispNone} : value;
  };
  MapSamples(a, Sm_Params_Get()->pixelCount, fold, a, b);
}

void Ref_Disparity_Orient(DisparityMap16* dst, const DisparityMap16* src, u16 width, u16 height,
                          u8 unitMode) {
  const SmParams& params = *Sm_Params_Get();
  const bool reversed = params.dispDirection != 1;
  const int unit = unitMode == 1 ? 1 : params.subpixelScale;
  // Mirrors the range: with limits 0 and 64 and a scale of 16, `largest` is 1024 and code 100
  // becomes 924.
  const u16 largest = unit * (params.dispMax - params.dispMin);
  const auto orient = [=](u16 value) {
    // `kDispNone` is exempt, since mirroring it would turn a hole into an ordinary value.
    return (reversed & (value != kDispNone)) ? static_cast<u16>(largest - value) : value;
  };
  MapSamples(dst, Area(width, height), orient, src);
}

void Ref_Confidence_ClearInvalid(u8* out, const u8* confidence, const DisparityMap16* map) {
  const auto clear = [](u8 level, u16 value) { return value == kDispNone ? u8{0} : level; };
  MapSamples(out, Sm_Params_Get()->pixelCount, clear, confidence, map);
}

}  // namespace rq
