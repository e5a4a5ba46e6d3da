// Readers and builders of containers that the engine does not use.
#pragma once

#include "calibration/reader.h"

namespace rq {

/// Like `Cal_ReadType3`, but it also checks a single record's header, and gives
/// `kCalErrDistanceOrder` for any other size and for distances that are out of order or all equal.
u32 Cal_ReadType3Strict(u8* outRecord, const u8* data, u32 size, i32 lensCode, i32 indexOverride);

/// `Cal_ReadType4` for each distance, into three 514-byte slots whose leading bytes it leaves
/// alone. Stops at the first failure.
u32 Cal_ReadType4All(u8* outSlots, const u8* data, const u8* dump, u32 dumpLen, u32 reserved,
                     u32 layoutIndex);

/// The calibration in a dump as a 1643-byte module block, whichever form the dump holds. Writes
/// nothing on failure.
u32 Cal_ModuleToContainer(u8* out, u32* outLen, const u8* dump, u32 dumpLen, u32 layoutIndex);

/// The size of a container for three records of these sizes. Returns 0.
u32 Cal_BlobSize(u32* out, u32 size0, u32 size1, u32 size2);

/// Writes that container, with one of the three `prefixes` before each record. Returns 0.
u32 Cal_BlobBuild(u8* out, const u8* rec0, u32 size0, const u8* rec1, u32 size1, const u8* rec2,
                  u32 size2, const u8* prefixes, u8 typeByte);

/// Writes the reader's version text; `kCalErrVersionBuf` without a buffer of at least 256 bytes.
u32 Cal_Version_Get(char* buffer, i32 length);

}  // namespace rq
