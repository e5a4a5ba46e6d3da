/*
 * Reduces calibration bytes or a module dump to one record with its index, size and type.
 * `Cal_RecordRead` checks the input, fetches the block from the dump when no data came, and lets
 * the byte count pick a reader. The reader loads the records, settles the index and stores the
 * result. A `CalibRecord1488` first becomes three `CalibRecord512`, so that `CopyChosenRecord`
 * serves both forms.
 */
#include "calibration/reader.h"

#include "calibration/module_dump.h"

namespace rq {
namespace {

// `layoutSet` and `distance` together pick the matrices; `distance` alone picks the object
// distance and the distortion percentages, `layoutSet` alone the principal point. Unassigned bytes
// stay zero.
CalibCamera512 DeriveCamera(const CalibCamera1488& half, int layoutSet, u32 distance) {
  CalibCamera512 camera{};
  const CalibCamera1488::Matrices matrices = half.matrices[layoutSet][distance];
  camera.rectHomography = std::to_array(matrices.rectHomography);
  camera.projection = std::to_array(matrices.projection);
  camera.refWidth = half.refWidth;
  camera.refHeight = half.refHeight;
  camera.imageWidth = half.imageWidth;
  camera.imageHeight = half.imageHeight;
  camera.sensorWidth = half.sensorWidth;
  camera.sensorHeight = half.sensorHeight;
  camera.pixelPitch = half.pixelPitch;
  camera.vcmSlope = half.vcmSlope;
  camera.vcmInfinity = half.vcmInfinity;
  camera.focalLength = half.focalLength;
  camera.objectDistance = half.objectDistance[distance];
  camera.principalX16 = half.principal[layoutSet].principalX16;
  camera.principalY16 = half.principal[layoutSet].principalY16;
  camera.distortionCount = half.distortionCount;
  camera.distortionHeights = half.distortionHeights;
  camera.distortionPercent = half.distortionPercent[distance];
  return camera;
}

// The main camera's layout set serves both cameras: layout index 1 gives set 1, so the main camera
// is `halves[1]`, the second is `halves[0]`, and both use `matrices[1]`. Index 2 gives set 0 and
// swaps the halves.
RecordSet<CalibRecord512> DeriveRecords(const CalibRecord1488& source, u32 layoutIndex) {
  const int layoutSet = LayoutSetOf(layoutIndex);
  const CalibCamera1488& main = source.halves[layoutSet];
  const CalibCamera1488& second = source.halves[1 - layoutSet];
  RecordSet<CalibRecord512> records{};
  for (u32 distance = 0; distance < kFocusDistances; ++distance) {
    CalibRecord512& record = records[distance];
    record.cameraCount = kCameraCount;
    record.mainOrientation = main.orientation;
    record.camera1Orientation = second.orientation;
    record.camera1 = DeriveCamera(second, layoutSet, distance);
    record.camera2Orientation = main.orientation;
    record.camera2 = DeriveCamera(main, layoutSet, distance);
  }
  return records;
}

}  // namespace

u32 Cal_RecordRead(u8* outRecord, u32* outSize, u32* outType, u32* outIndex, const u8* data,
                   u32 dataSize, const u8* dump, u32 dumpLen, u32 reserved, u32 layoutIndex,
                   i32 lensCode, i32 indexOverride) {
  if (!IsUsableInput(data, dataSize, dump, dumpLen)) return kCalErrNoInput;

  // Declared at this level because `data` may point into it until the chosen reader returns.
  ModuleBlock block;
  if (dataSize == 0) {
    if (const u32 code = ReadModuleBlock(block, &dataSize, dump, dumpLen)) return code;
    data = block.data();
  }

  const std::optional<RecordType> type = RecordTypeOfSize(dataSize);
  if (!type) return kCalErrSize;
  if (type == kRecordType464) {
    return Cal_ReadType1(outRecord, outSize, outType, outIndex, data, dataSize, lensCode,
                         indexOverride);
  }
  if (type == kRecordType512) {
    return Cal_ReadType3(outRecord, outSize, outType, outIndex, data, dataSize, dump, dumpLen,
                         lensCode, indexOverride);
  }
  *outSize = kRecord512Size;
  *outType = kRecordType1488;
  // `data` is not null here, so `Cal_ReadType4` does not search the dump again. It has no
  // parameters for size and type, hence the two lines above.
  return Cal_ReadType4(outRecord, outIndex, data, dump, dumpLen, reserved, layoutIndex, lensCode,
                       indexOverride);
}

u32 Cal_ReadType1(u8* outRecord, u32* outSize, u32* outType, u32* outIndex, const u8* data,
                  u32 size, i32 lensCode, i32 indexOverride) {
  if (IsSingleRecord<CalibRecord464>(size)) {
    *outIndex = 0;
    StoreRecord(outRecord, LoadRecord<CalibRecord464>(data));
  } else {
    if (size != kBlob464Size && size != kDoubleBlob464Size) return kCalErrSize;
    const FocusModels models =
        MainFocusModels(LoadRecordSet<CalibRecord464>(data + kBlobHeaderSize));
    const u32 count = size / SlotSize(kRecord464Size);
    if (const u32 code = ChooseRecord(outIndex, models, count, lensCode, indexOverride)) {
      return code;
    }
    // Loaded from the blob, not from a set of three, because an override of 3 to 5 is valid in a
    // double blob. `ChooseRecord` has bounded the index by `count`.
    StoreRecord(outRecord, LoadBlobRecord<CalibRecord464>(data, *outIndex));
  }
  *outSize = kRecord464Size;
  *outType = kRecordType464;
  return 0;
}

u32 Cal_ReadType3(u8* outRecord, u32* outSize, u32* outType, u32* outIndex, const u8* data,
                  u32 size, const u8* dump, u32 dumpLen, i32 lensCode, i32 indexOverride) {
  if (IsSingleRecord<CalibRecord512>(size)) {
    *outIndex = 0;
    StoreRecord(outRecord, LoadRecord<CalibRecord512>(data));
  } else {
    RecordSet<CalibRecord512> records;
    if (const u32 code = LoadRecords512(&records, data, size)) return code;
    // Must come before the choice, which compares actuator data that this call may replace. The
    // result is ignored because a missing dump is no error here.
    Cal_ModuleAfOverride(dumpLen, dump, &records[0], &records[1], &records[2], nullptr, nullptr);
    if (const u32 code = CopyChosenRecord(outRecord, outIndex, records, lensCode, indexOverride)) {
      return code;
    }
  }
  *outSize = kRecord512Size;
  *outType = kRecordType512;
  return 0;
}

u32 Cal_ReadType4(u8* outRecord, u32* outIndex, const u8* data, const u8* dump, u32 dumpLen,
                  u32 /*reserved*/, u32 layoutIndex, i32 lensCode, i32 indexOverride) {
  // Clearing comes before the first return, so a failure leaves zeros. It also means that
  // `outRecord` must not overlap `data`, which is read later.
  StoreRecord(outRecord, CalibRecord512{});

  ModuleBlock block;
  if (!data) {
    u32 size = 0;
    if (const u32 code = ReadModuleBlock(block, &size, dump, dumpLen)) return code;
    if (RecordTypeOfSize(size) != kRecordType1488) return kCalErrExtractSize;
    data = block.data();
  }
  // Reads a whole `CalibRecord1488` from the very start of `data`; no length is passed in, so the
  // caller must vouch for it.
  const auto records = DeriveRecords(LoadRecord<CalibRecord1488>(data), layoutIndex);
  return CopyChosenRecord(outRecord, outIndex, records, lensCode, indexOverride);
}

}  // namespace rq
