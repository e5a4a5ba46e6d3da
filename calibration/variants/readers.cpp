#include "calibration/variants/readers.h"

#include <algorithm>
#include <iterator>

#include "calibration/module_dump.h"

namespace rq {
namespace {

bool DistancesInOrder(const FocusModels& models) {
  const f32 d0 = models[0].objectDistance;
  const f32 d1 = models[1].objectDistance;
  const f32 d2 = models[2].objectDistance;
  return ((d0 <= d1 && d1 <= d2) || (d0 >= d1 && d1 >= d2)) && d0 != d2;
}

/// Returns the end of the slot.
u8* WriteSlot(u8* slot, u8 prefix, const u8* record, u32 size) {
  slot[0] = 0;
  slot[kSlotPrefixOffset] = prefix;
  return std::copy_n(record, size, slot + kSlotLeadSize);
}

}  // namespace

u32 Cal_ReadType3Strict(u8* outRecord, const u8* data, u32 size, i32 lensCode, i32 indexOverride) {
  if (!data && size != 0) return kCalErrNoInput;
  if (IsSingleRecord<CalibRecord512>(size)) {
    const auto record = LoadRecord<CalibRecord512>(data);
    const u32 code = CheckHeader(record);
    if (code == 0) StoreRecord(outRecord, record);
    return code;
  }
  RecordSet<CalibRecord512> records;
  if (const u32 code = LoadRecords512(&records, data, size)) {
    return code == kCalErrSize ? u32{kCalErrDistanceOrder} : code;
  }
  if (!DistancesInOrder(MainFocusModels(records))) return kCalErrDistanceOrder;
  u32 index = 0;
  return CopyChosenRecord(outRecord, &index, records, lensCode, indexOverride);
}

u32 Cal_ReadType4All(u8* outSlots, const u8* data, const u8* dump, u32 dumpLen, u32 reserved,
                     u32 layoutIndex) {
  u32 code = 0;
  for (int k = 0; k < kFocusDistances && code == 0; ++k) {
    u32 index = 0;
    code = Cal_ReadType4(outSlots + SlotRecordOffset(kRecord512Size, k), &index, data, dump,
                         dumpLen, reserved, layoutIndex, 0, k);
  }
  return code;
}

u32 Cal_ModuleToContainer(u8* out, u32* outLen, const u8* dump, u32 dumpLen, u32 layoutIndex) {
  ModuleBlock block;
  u32 size = 0;
  if (const u32 code = ReadModuleBlock(block, &size, dump, dumpLen)) return code;
  if (size != kModuleBlock512Size) {
    block = {};
    u8* const slots = block.data() + kBlobHeaderSize;
    if (const u32 code = Cal_ReadType4All(slots, nullptr, dump, dumpLen, 0, layoutIndex)) {
      return code;
    }
  }
  std::copy_n(block.data(), kModuleBlock512Size, out);
  *outLen = kModuleBlock512Size;
  return 0;
}

u32 Cal_BlobSize(u32* out, u32 size0, u32 size1, u32 size2) {
  *out = kBlobHeaderSize + SlotSize(size0) + SlotSize(size1) + SlotSize(size2);
  return 0;
}

u32 Cal_BlobBuild(u8* out, const u8* rec0, u32 size0, const u8* rec1, u32 size1, const u8* rec2,
                  u32 size2, const u8* prefixes, u8 typeByte) {
  std::fill_n(out, kBlobTypeOffset, 0);
  out[kBlobTypeOffset] = typeByte;
  u8* slot = WriteSlot(out + kBlobHeaderSize, prefixes[0], rec0, size0);
  slot = WriteSlot(slot, prefixes[1], rec1, size1);
  WriteSlot(slot, prefixes[2], rec2, size2);
  return 0;
}

u32 Cal_Version_Get(char* buffer, i32 length) {
  constexpr i32 kSmallestBuffer = 256;
  constexpr char kVersion[] = "1.34";
  if (!buffer || length < kSmallestBuffer) return kCalErrVersionBuf;
  std::copy(std::begin(kVersion), std::end(kVersion), buffer);
  return 0;
}

}  // namespace rq
