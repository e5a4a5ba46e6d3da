/*
 * Vets raw calibration input and settles which of its records to use. `LoadRecords512` unpacks a
 * container into three records, and `ChooseRecord` turns a lens code or an explicit index into one
 * that is within bounds.
 */
#include "calibration/record_set.h"

namespace rq {

bool IsUsableInput(const u8* data, u32 dataSize, const u8* dump, u32 dumpLen) {
  if (dataSize == 0) return dump != nullptr;
  return data && (dump || dumpLen == 0);
}

u32 CheckHeader(const CalibRecord512& record) {
  if (record.cameraCount < kCameraCount) return kCalErrCount;
  // A main orientation of 2 with camera orientations 2 and 0 passes here and fails below with
  // `kCalErrCam2Code`; with 0 and 0 it fails here.
  if (record.mainOrientation != record.camera1Orientation &&
      record.mainOrientation != record.camera2Orientation) {
    return kCalErrFields;
  }
  if (record.camera1Orientation < 1) return kCalErrCam1Code;
  if (record.camera2Orientation < 1) return kCalErrCam2Code;
  return 0;
}

u32 LoadRecords512(RecordSet<CalibRecord512>* records, const u8* data, u32 size) {
  if (size != kBlob512Size && size != kModuleBlock512Size) return kCalErrSize;
  *records = LoadRecordSet<CalibRecord512>(data + kBlobHeaderSize);
  if (size == kBlob512Size) return 0;
  for (const CalibRecord512& record : *records) {
    if (const u32 code = CheckHeader(record)) return code;
  }
  return 0;
}

u32 ChooseRecord(u32* index, const FocusModels& models, u32 count, i32 lensCode,
                 i32 indexOverride) {
  // A negative override other than -1 wraps to a huge value: -2 becomes 4294967294 and fails the
  // bound check.
  const u32 chosen = indexOverride == kChooseByLensCode ? NearestByLensCode(models, lensCode)
                                                        : static_cast<u32>(indexOverride);
  if (chosen >= count) return kCalErrSize;
  *index = chosen;
  return 0;
}

u32 CopyChosenRecord(u8* outRecord, u32* outIndex, const RecordSet<CalibRecord512>& records,
                     i32 lensCode, i32 indexOverride) {
  const u32 code =
      ChooseRecord(outIndex, MainFocusModels(records), kFocusDistances, lensCode, indexOverride);
  if (code == 0) StoreRecord(outRecord, records[*outIndex]);
  return code;
}

}  // namespace rq
