// Small operations of the monitor and its feature code that no frame uses.
#pragma once

#include "base/types.h"
#include "selfcal/monitor.h"

namespace rq {

inline constexpr u32 kDwErrVersionBuf = 0x4008;

/// What `rqDW_DeformInfo_Fetch` reports, as one record.
struct DeformInfo {
  u32 classA;
  DeformLevels levelsA;
  u32 classB;
  DeformLevels levelsB;
};

void Dw_DeformInfo_Get(DeformInfo* out);

/// Writes the monitor's version with its terminating zero. Returns `kDwErrVersionBuf`, and writes
/// nothing, when `buffer` is null or shorter than 256 bytes.
u32 Dw_Version_Get(char* buffer, i32 length);

/// The low 32 bits of the wall clock in milliseconds.
u32 Dw_TimeMs_Get();

/// `out` = `m` (3x3) times `v`.
void Dw_MatVec3(f64* out, const f64* m, const f64* v);

/// `SampsonErrors` for one pair under `f` (3x3).
f64 Feat_SampsonError(const f64* f, f64 x1, f64 y1, f64 x2, f64 y2);

/// Writes `source` with a black border of `pad` pixels all round. Both have packed rows.
void Feat_ZeroPad8u(const u8* source, u16 width, u16 height, i32 pad, u8* destination);

/// The pairs of `Feat_MatchPairs` as four values each: x and y in the template image, then in the
/// search image. `quadruples` has room for `kMaxGridCorners` pairs.
void Feat_MatchPairsF64(const u8* templateImage, const u8* searchImage, u16 w, u16 h, u32* count,
                        f64* quadruples);

}  // namespace rq
