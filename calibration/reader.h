// Reads one calibration record out of whatever form the host has its calibration in.
#pragma once

#include "calibration/record_set.h"

namespace rq {

/// Reads record `indexOverride`, or the one nearest to the main camera's `lensCode`, from `data`
/// or, when `dataSize` is 0, from the memory dump of a camera module. A single record answers every
/// index. `layoutIndex` (the camera layout less 1) tells which camera of a `CalibRecord1488` is the
/// main one; `reserved` has no effect.
///
/// Returns 0 with the record in `outRecord` (room for 512 bytes, any alignment), its size (464 or
/// 512), its `RecordType` and its index. Otherwise a `kCalErr` code and no record.
u32 Cal_RecordRead(u8* outRecord, u32* outSize, u32* outType, u32* outIndex, const u8* data,
                   u32 dataSize, const u8* dump, u32 dumpLen, u32 reserved, u32 layoutIndex,
                   i32 lensCode, i32 indexOverride);

/// `Cal_RecordRead` for one, three or six `CalibRecord464`. The lens code chooses among the first
/// three only.
u32 Cal_ReadType1(u8* outRecord, u32* outSize, u32* outType, u32* outIndex, const u8* data,
                  u32 size, i32 lensCode, i32 indexOverride);

/// `Cal_RecordRead` for one or three `CalibRecord512`. Only a module block has its headers checked.
/// A dump may replace the actuator data of three records; see `Cal_ModuleAfOverride`.
u32 Cal_ReadType3(u8* outRecord, u32* outSize, u32* outType, u32* outIndex, const u8* data,
                  u32 size, const u8* dump, u32 dumpLen, i32 lensCode, i32 indexOverride);

/// Derives a `CalibRecord512` from the `CalibRecord1488` at `data` or, when that is null, in the
/// dump. Its check words stay zero, and so does all of it after a failure.
u32 Cal_ReadType4(u8* outRecord, u32* outIndex, const u8* data, const u8* dump, u32 dumpLen,
                  u32 reserved, u32 layoutIndex, i32 lensCode, i32 indexOverride);

}  // namespace rq
