// The records of one container, which the readers check and choose from.
#pragma once

#include <array>

#include "calibration/container.h"
#include "calibration/lens_code.h"

namespace rq {

/// As `indexOverride`: take the record whose lens code is nearest, the first of equals.
inline constexpr i32 kChooseByLensCode = -1;

/// One record for each focus distance.
template <typename Record>
using RecordSet = std::array<Record, kFocusDistances>;

/// The first three records of a run of slots.
template <typename Record>
RecordSet<Record> LoadRecordSet(const u8* slots) {
  return {LoadSlotRecord<Record>(slots, 0), LoadSlotRecord<Record>(slots, 1),
          LoadSlotRecord<Record>(slots, 2)};
}

template <typename Record>
FocusModels MainFocusModels(const RecordSet<Record>& records) {
  return {FocusOf(records[0].camera2), FocusOf(records[1].camera2), FocusOf(records[2].camera2)};
}

/// Whether there is data or a dump, and no length comes with a null pointer.
bool IsUsableInput(const u8* data, u32 dataSize, const u8* dump, u32 dumpLen);

/// 0, or the code of the first thing that is wrong with the camera count and the orientations.
u32 CheckHeader(const CalibRecord512& record);

/// Takes the records out of a 1547-byte container, or out of a 1643-byte module block, whose
/// headers must then pass `CheckHeader`. Returns 0, a header's code or `kCalErrSize`.
u32 LoadRecords512(RecordSet<CalibRecord512>* records, const u8* data, u32 size);

/// Writes `indexOverride`, or the choice by `lensCode`, to `index`. Gives `kCalErrSize` and writes
/// nothing when data of `count` records has no such record.
u32 ChooseRecord(u32* index, const FocusModels& models, u32 count, i32 lensCode, i32 indexOverride);

/// `ChooseRecord` among three records, which also copies the chosen one.
u32 CopyChosenRecord(u8* outRecord, u32* outIndex, const RecordSet<CalibRecord512>& records,
                     i32 lensCode, i32 indexOverride);

}  // namespace rq
