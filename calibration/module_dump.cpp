/*
 * Recognises a camera module's memory dump by its length, id and check bytes, and copies out the
 * calibration block it holds. Extraction tries the special layouts first and then falls back to
 * the table of module kinds, testing that the block isn't blank. Extraction functions return 1 on
 * success and 0 on failure, with the detail in an optional status; ReadModuleBlock turns this
 * round into an error code that is 0 on success. A separate step patches actuator and sensor data
 * into records that have already been read.
 */
#include "calibration/module_dump.h"

#include <algorithm>

namespace rq {
namespace {

constexpr int kBlankTestSize = 11;

// The range check must come first, because Cal_BlockHasData reads 11 bytes with no knowledge of
// where the dump ends.
bool IsWritten(const DumpView& dump, i32 offset) {
  return dump.Holds(offset, kBlankTestSize) && Cal_BlockHasData(dump.At(offset));
}

u32 ExtractLaterOfTwoBlocks(const DumpView& dump, u32* outLen, u8* outBlock, i32* status) {
  constexpr i32 kSecondBlockOffset = 6040;
  constexpr i32 kStatusPerId = 100;
  const ModuleKind& kind = kModuleKinds[kRowTwoBlocks];
  // A blank first block fails the whole extraction, even if the second is written. When both are
  // written, the second wins.
  if (!IsWritten(dump, kind.blockOffset)) return ExtractionFailed(status, kDumpBlankFirstBlock);
  const bool second = IsWritten(dump, kSecondBlockOffset);
  // The success status also tells which block was taken: an id of 7 would give 700 for the first
  // and 701 for the second.
  return TakeBlock(dump, second ? kSecondBlockOffset : kind.blockOffset, kind.blockLength, outLen,
                   outBlock, status, kind.moduleId * kStatusPerId + (second ? 1 : 0));
}

bool HasFixedLayout(const DumpView& dump) {
  return dump.size() == kMediumDumpSize && dump.Word(FixedLayout::kIdOffset) == FixedLayout::kId &&
         dump.Passes(FixedLayout::kCheck);
}

u32 ExtractFromFixedLayout(const DumpView& dump, u32* outLen, u8* outBlock, i32* status) {
  if (!IsWritten(dump, FixedLayout::kBlockOffset)) return ExtractionFailed(status, kDumpBlankBlock);
  // When both flags pass, the 512 form takes precedence.
  const bool has512 = dump.Passes(FixedLayout::kHasBlock512);
  if (!has512 && !dump.Passes(FixedLayout::kHasBlock1488)) {
    return ExtractionFailed(status, kDumpUnknownKind);
  }
  return TakeBlock(dump, FixedLayout::kBlockOffset,
                   has512 ? kModuleBlock512Size : kModuleBlock1488Size, outLen, outBlock, status,
                   FixedLayout::kId);
}

/// The main camera's actuator, from its codes at infinity and at the closest focus. Camera 1 of
/// such a module does not focus.
void TakeActuatorData(CalibRecord512& record, const DumpView& dump) {
  constexpr i32 kInfinityOffset = 27;
  constexpr i32 kMacroOffset = 29;
  constexpr int kCodeShift = 6;            // 10-bit codes in the top of their words
  constexpr f32 kMacroTravel = 0.124007f;  // mm
  // The shift drops the low 6 bits: a word of 0x8000 gives code 512.
  const int infinity = dump.Word(kInfinityOffset) >> kCodeShift;
  const int macro = dump.Word(kMacroOffset) >> kCodeShift;
  record.camera1.vcmSlope = 1;
  record.camera1.vcmInfinity = 1;
  // Slope in codes per millimetre. Codes of 200 and 448 give 248 / 0.124007, about 2000.
  record.camera2.vcmSlope = static_cast<f32>(macro - infinity) / kMacroTravel;
  record.camera2.vcmInfinity = static_cast<f32>(infinity);
}

/// The result code of a failed extraction, which is never 0.
u32 FailureCode(i32 status) {
  // Statuses between kDumpBlankFirstBlock and 0 are converted here, as Cal_StatusToCode returns 0
  // for them. A status that still yields 0 gets the code of kDumpFailed, so a failure can't look
  // like success.
  if (status < 0 && status > kDumpBlankFirstBlock) return kCalErrModuleBase - status;
  const u32 code = Cal_StatusToCode(status);
  return code != 0 ? code : kCalErrModuleBase - i32{kDumpFailed};
}

}  // namespace

u32 Cal_ModuleBlockExtract(u32 dumpLen, const u8* dump, u32* outLen, u8* outBlock, i32* status) {
  const DumpView view(dump, dumpLen);
  // Refused kinds are rows of the same table that the final lookup searches, so they must be
  // turned away before it, or their blocks would be extracted.
  if (view.Matches(kModuleKinds[kRowRefusedLong]) || view.Matches(kModuleKinds[kRowRefusedShort])) {
    return ExtractionFailed(status, kDumpRefused);
  }
  const ModuleKind& twoBlocks = kModuleKinds[kRowTwoBlocks];
  // Check C is left out here, unlike in Matches, so a dump that fails only that check still takes
  // this path.
  if (view.size() == twoBlocks.dumpLength && view.HasSignature(twoBlocks)) {
    return ExtractLaterOfTwoBlocks(view, outLen, outBlock, status);
  }
  if (HasFixedLayout(view)) return ExtractFromFixedLayout(view, outLen, outBlock, status);
  return LookUpWrittenBlock(dump, dumpLen, outLen, outBlock, status, kDumpBlankBlock);
}

u32 Cal_ModuleKindLookup(const u8* dump, u32 dumpLen, u32* outLen, u8* outBlock, i32* status) {
  const DumpView view(dump, dumpLen);
  bool lengthKnown = false;
  for (const ModuleKind& kind : kModuleKinds) {
    if (view.Matches(kind)) {
      return TakeBlock(view, kind.blockOffset, kind.blockLength, outLen, outBlock, status,
                       kind.resultStatus);
    }
    // Remembers whether some kind has this length, so that the failure can tell an unknown module
    // from an unknown dump size.
    lengthKnown |= view.size() == kind.dumpLength;
  }
  return ExtractionFailed(status, lengthKnown ? kDumpUnknownKind : kDumpUnknownLength);
}

// Blank means that all 11 bytes are 0x00 or all are 0xFF. Ten zeros and one 0xFF count as data.
// The caller must guarantee 11 readable bytes.
u32 Cal_BlockHasData(const u8* block) {
  const auto holdsOnly = [block](u8 value) {
    return std::count(block, block + kBlankTestSize, value) == kBlankTestSize;
  };
  return !holdsOnly(0x00) && !holdsOnly(0xFF);
}

u32 Cal_ModuleAfOverride(u32 dumpLen, const u8* dump, CalibRecord512* rec0, CalibRecord512* rec1,
                         CalibRecord512* rec2, u8* outFlag, i32* status) {
  constexpr u8 kVersionWithActuatorData = 1;
  constexpr u8 kLastVersion = 3;
  constexpr u16 kSensorWidth = 4160;

  if (!dump || !rec0 || !rec1 || !rec2) return ExtractionFailed(status, kDumpNullPointer);
  const DumpView view(dump, dumpLen);
  const ModuleKind& kind = kModuleKinds[kRowActuatorData];
  // The version sits just before the block. Byte gives 0 outside the dump, so this read may
  // precede the size check.
  const u8 version = view.Byte(kind.blockOffset - 1);
  const bool applies =
      view.size() == kMediumDumpSize && view.HasSignature(kind) && version <= kLastVersion;
  if (outFlag) *outFlag = applies;
  // A dump without such data is still a success: it returns 1, sets the flag to 0 and leaves the
  // records untouched.
  if (!applies) return ExtractionDone(status, kDumpNoActuatorData);

  for (CalibRecord512* record : {rec0, rec1, rec2}) {
    // Only version 1 replaces the actuator values; versions 0, 2 and 3 change just the sensor
    // width.
    if (version == kVersionWithActuatorData) TakeActuatorData(*record, view);
    record->camera2.sensorWidth = kSensorWidth;
  }
  return ExtractionDone(status, kind.moduleId);
}

u32 Cal_StatusToCode(i32 status) {
  // Statuses are negative, so subtracting one adds its magnitude to the base: -5 would map to base
  // + 5.
  if (status <= kDumpBlankFirstBlock && status >= kDumpUnknownLength) {
    return kCalErrModuleBase - status;
  }
  switch (status) {
    case -101:
      return kCalErrModuleBase + 0x17;
    case -102:
      return kCalErrModuleBase + 0x18;
    case kDumpNotFixedLayout:
      return kCalErrModuleBase + 0x19;
    case kDumpByteSumOnly:
      return kCalErrModuleBase + 0x20;
    default:
      return 0;
  }
}

u32 ReadModuleBlock(ModuleBlock& block, u32* size, const u8* dump, u32 dumpLen) {
  if (!dump) return kCalErrNoInput;
  // A starting value that already means failure, in case the extraction returns 0 without setting
  // a status.
  i32 status = kDumpFailed;
  if (Cal_ModuleBlockExtract(dumpLen, dump, size, block.data(), &status)) return 0;
  return FailureCode(status);
}

u32 LookUpWrittenBlock(const u8* dump, u32 dumpLen, u32* outLen, u8* outBlock, i32* status,
                       DumpStatus blankStatus) {
  // Zeroed so that the blank test reads defined bytes even past a short block. Working in a local
  // copy also leaves the caller's block and length unchanged on failure.
  ModuleBlock block{};
  u32 length = 0;
  if (!Cal_ModuleKindLookup(dump, dumpLen, &length, block.data(), status)) return 0;
  // Replaces the success status that the lookup has just stored.
  if (!Cal_BlockHasData(block.data())) return ExtractionFailed(status, blankStatus);
  std::copy_n(block.data(), length, outBlock);
  *outLen = length;
  return 1;
}

// Returns 1 so that callers can store the status and return in one statement. A null `status` is
// allowed.
u32 ExtractionDone(i32* status, i32 value) {
  if (status) *status = value;
  return 1;
}

u32 ExtractionFailed(i32* status, i32 value) {
  if (status) *status = value;
  return 0;
}

u32 TakeBlock(const DumpView& dump, i32 offset, i32 length, u32* outLen, u8* outBlock, i32* status,
              i32 successStatus) {
  // Limits the length to a ModuleBlock, which is the room `outBlock` must offer. Copy writes all
  // bytes or none, so a failure changes neither output.
  if (length > i32{sizeof(ModuleBlock)} || !dump.Copy(outBlock, offset, length)) {
    return ExtractionFailed(status, kDumpUnknownKind);
  }
  *outLen = length;
  return ExtractionDone(status, successStatus);
}

}  // namespace rq
