// Finds the calibration in the memory dump of a camera module.
//
// The extractors return 1 or 0 and report a status, whose pointer may be null: negative for a
// failure, else a number that tells the kind of module. A failure writes no block and no length.
#pragma once

#include "calibration/container.h"
#include "calibration/dump_view.h"

namespace rq {

enum DumpStatus : i32 {
  kDumpFailed = -3,
  kDumpNoAuxBlock = -4,
  kDumpNoList = -6,
  kDumpUnknownKind = -11,  ///< some row has the dump's length, but none matches
  kDumpNoActuatorData = -12,
  kDumpNullPointer = -13,
  kDumpNo550Block = -14,
  kDumpBlankFirstBlock = -17,
  kDumpBlankAuxBlock = -19,
  kDumpBlankBlock = -20,
  kDumpRefused = -21,
  kDumpUnknownLength = -22,
  kDumpNotFixedLayout = -103,
  kDumpByteSumOnly = -550,  ///< the block was taken, but only its byte sum vouches for it
};

/// A layout of 8192 bytes that is known without the table.
struct FixedLayout {
  static constexpr i32 kIdOffset = 8012;
  static constexpr u16 kId = 0xABCD;
  static constexpr ByteCheck kCheck = {6271, 220};
  static constexpr ByteCheck kHasBlock512 = {6272, 1};
  static constexpr ByteCheck kHasBlock1488 = {6272, 2};
  static constexpr i32 kBlockOffset = 2992;
};

/// Copies the dump's calibration block to `outBlock`, which has room for a `ModuleBlock`.
u32 Cal_ModuleBlockExtract(u32 dumpLen, const u8* dump, u32* outLen, u8* outBlock, i32* status);

/// The table search alone: copies the block of the first matching row, blank or not.
u32 Cal_ModuleKindLookup(const u8* dump, u32 dumpLen, u32* outLen, u8* outBlock, i32* status);

/// 0 when the first 11 bytes are all 0x00 or all 0xFF, as in memory that was never written.
u32 Cal_BlockHasData(const u8* block);

/// For a dump of the kind `kRowActuatorData`, corrects the main sensor's width in three records
/// and, where the module says so, takes their actuator data from the dump; `outFlag`, which may be
/// null, tells whether anything was changed. Returns 0 only for a null dump or record.
u32 Cal_ModuleAfOverride(u32 dumpLen, const u8* dump, CalibRecord512* rec0, CalibRecord512* rec1,
                         CalibRecord512* rec2, u8* outFlag, i32* status);

/// The result code of a status from -17 to -22, -101 to -103, or -550; 0 for any other.
u32 Cal_StatusToCode(i32 status);

/// `Cal_ModuleBlockExtract` with a result code: 0 only when `block` and `size` are written.
u32 ReadModuleBlock(ModuleBlock& block, u32* size, const u8* dump, u32 dumpLen);

/// `Cal_ModuleKindLookup` that fails with `blankStatus` on a blank block.
u32 LookUpWrittenBlock(const u8* dump, u32 dumpLen, u32* outLen, u8* outBlock, i32* status,
                       DumpStatus blankStatus);

/// How an extractor ends: reports `value` and gives its result.
u32 ExtractionDone(i32* status, i32 value);
u32 ExtractionFailed(i32* status, i32 value);

/// Ends an extractor with the `length` bytes at `offset`, or with `kDumpUnknownKind` when they do
/// not lie in the dump or would not fit a `ModuleBlock`.
u32 TakeBlock(const DumpView& dump, i32 offset, i32 length, u32* outLen, u8* outBlock, i32* status,
              i32 successStatus);

}  // namespace rq
