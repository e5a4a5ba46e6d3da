// Reads one calibration record out of whatever form the host has its calibration in.
#pragma once

#include "calibration/container.h"

namespace rq {

/// As `indexOverride`: take the record whose lens code is nearest, the first of equals.
inline constexpr i32 kChooseByLensCode = -1;

/// Reads record `indexOverride`, or the one nearest to the main camera's `lensCode`, from `data`
/// or, when `dataSize` is 0, from the memory dump of a camera module. A single record answers every
/// index. `layoutIndex` (the camera layout less 1) tells which camera of a `CalibRecord1488` is the
/// main one; `reserved` has no effect.
///
/// Returns 0 with the record in `outRecord` (room for 512 bytes, any alignment), its size (464 or
/// 512), its `RecordType` and its index. Otherwise a `kCalErr` code, and the outputs hold no
/// record.
u32 Cal_RecordRead(u8* outRecord, u32* outSize, u32* outType, u32* outIndex, const u8* data,
                   u32 dataSize, const u8* dump, u32 dumpLen, u32 reserved, u32 layoutIndex,
                   i32 lensCode, i32 indexOverride);

}  // namespace rq
