#include "calibration/variants/store.h"

#include <algorithm>
#include <limits>

#include "base/arithmetic.h"
#include "calibration/record_set.h"
#include "calibration/variants/module_extractors.h"

namespace rq {
namespace {

constexpr u32 kSlot464Size = SlotSize(kRecord464Size);
constexpr u32 kSlot512Size = SlotSize(kRecord512Size);
constexpr u32 kGroup464Size = kFocusDistances * kSlot464Size;
constexpr u32 kGroup512Size = kFocusDistances * kSlot512Size;

/// The codes of three lenses, at their object distances in whole mm.
LensCodes WholeDistanceCodes(FocusModels models) {
  LensCodes codes;
  for (int k = 0; k < kFocusDistances; ++k) {
    models[k].objectDistance = SaturateCast<u16>(models[k].objectDistance);
    codes[k] = LensCodeOf(models[k]);
  }
  return codes;
}

template <typename Record>
FocusModels ModelsInSlots(const u8* slots) {
  return MainFocusModels(LoadRecordSet<Record>(slots));
}

/// The codes of damaged records may lie so far apart that their difference wraps.
i64 Midpoint(i64 from, i64 to) {
  const auto difference = static_cast<i64>(static_cast<u64>(from) - static_cast<u64>(to));
  return static_cast<i64>(static_cast<u64>(to) + static_cast<u64>(difference / 2));
}

u16 IndexByMidpoints(const LensCodes& codes, i32 lensCode) {
  const i64 first = Midpoint(codes[0], codes[1]);
  const i64 second = Midpoint(codes[1], codes[2]);
  if (first >= second) return lensCode > first ? 0 : lensCode > second ? 1 : 2;
  return lensCode <= first ? 0 : lensCode <= second ? 1 : 2;
}

template <typename Record>
Record StoreSingle(u8* slot, const u8* data) {
  constexpr f64 kCmPerMm = 0.1;
  const auto record = LoadRecord<Record>(data);
  slot[0] = 0;
  slot[kSlotPrefixOffset] =
      static_cast<u8>(SaturateCast<u32>(kCmPerMm * record.camera2.objectDistance));
  StoreRecord(slot + kSlotLeadSize, record);
  return record;
}

u32 StoreModuleBlock(CalStore& store, const u8* block) {
  constexpr u8 kCopiedPrefix = 40;
  for (u32 k = 0; k < kFocusDistances; ++k) {
    const bool copied = store.thirdFromSecond && k == 2;
    u8* const slot = store.slots512.data() + k * kSlot512Size;
    std::copy_n(block + BlobSize(kRecord512Size, copied ? 1 : k), kSlot512Size, slot);
    if (copied) slot[kSlotPrefixOffset] = kCopiedPrefix;
    if (const u32 code = CheckHeader(LoadRecord<CalibRecord512>(slot + kSlotLeadSize))) return code;
  }
  return 0;
}

/// Gives the three stored `CalibRecord512` the actuator data of `dump`, which may be null, and then
/// that which the store has kept.
void OverrideActuatorData(CalStore& store, const u8* dump, u32 dumpLen) {
  auto records = LoadRecordSet<CalibRecord512>(store.slots512.data());
  Cal_ModuleAfOverride(dumpLen, dump, &records[0], &records[1], &records[2], nullptr, nullptr);
  for (u32 k = 0; k < kFocusDistances; ++k) {
    if (store.afSlope != 0 || store.afInfinity != 0) {
      records[k].camera2.vcmSlope = store.afSlope;
      records[k].camera2.vcmInfinity = store.afInfinity;
    }
    StoreRecord(store.slots512.data() + SlotRecordOffset(kRecord512Size, k), records[k]);
  }
}

u32 Load464(CalStore& store, const u8* data, u32 size, u32* outFormat) {
  if (IsSingleRecord<CalibRecord464>(size)) {
    StoreSingle<CalibRecord464>(store.slots464.data(), data);
    *outFormat = kStoreRecord464;
    store.recordCount = 1;
  } else {
    std::copy(data + kBlobHeaderSize, data + size, store.slots464.data());
    store.lensCodes =
        WholeDistanceCodes(WithFirstLens(ModelsInSlots<CalibRecord464>(store.slots464.data())));
    *outFormat = size == kBlob464Size ? kStoreBlob464 : kStoreDoubleBlob464;
    store.recordCount = size / kSlot464Size;
  }
  store.recordType = kRecordType464;
  return 0;
}

u32 Load512(CalStore& store, const u8* data, u32 size, const u8* dump, u32 dumpLen,
            u32* outFormat) {
  u8* const slots = store.slots512.data();
  if (IsSingleRecord<CalibRecord512>(size)) {
    if (const u32 code = CheckHeader(StoreSingle<CalibRecord512>(slots, data))) return code;
    *outFormat = kStoreRecord512;
    store.recordCount = 1;
  } else {
    const bool isBlock = size == kModuleBlock512Size;
    if (!isBlock) {
      std::copy(data + kBlobHeaderSize, data + size, slots);
    } else if (const u32 code = StoreModuleBlock(store, data)) {
      return code;
    }
    OverrideActuatorData(store, isBlock ? dump : nullptr, dumpLen);
    store.lensCodes = WholeDistanceCodes(WithFirstLens(ModelsInSlots<CalibRecord512>(slots)));
    *outFormat = isBlock ? kStoreModuleBlock : kStoreBlob512;
    store.recordCount = kFocusDistances;
  }
  store.recordType = kRecordType512;
  return 0;
}

}  // namespace

CalStore& TheCalStore() {
  static constinit CalStore store;
  return store;
}

u32 Cal_Store_Load(const u8* data, u32 dataSize, const u8* dump, u32 dumpLen, u32* outFormat) {
  constexpr u32 kSmallDumpSize = 4096;
  if (!IsUsableInput(data, dataSize, dump, dumpLen)) return kCalErrNoInput;

  ModuleBlock block;
  if (dataSize == 0) {
    if (dumpLen != kSmallDumpSize && dumpLen != kMediumDumpSize) return kCalErrDumpSize;
    if (const u32 code = ReadModuleBlock(block, &dataSize, dump, dumpLen)) return code;
    data = block.data();
  }

  CalStore& store = TheCalStore();
  if (dump && store.afKind != CalStore::kNone &&
      !Cal_ModuleAfData_Read(store.afKind, {dump, dumpLen}, &store.afSlope, &store.afInfinity)) {
    return kCalErrNoAfData;
  }

  const std::optional<RecordType> type = RecordTypeOfSize(dataSize);
  if (!type || type == kRecordType1488) return kCalErrSize;
  store.loadedSize = dataSize;
  return type == kRecordType464 ? Load464(store, data, dataSize, outFormat)
                                : Load512(store, data, dataSize, dump, dumpLen, outFormat);
}

u32 Cal_Store_LoadAndRef(u8** outSlots, u32* outType, u32* outCount, const u8* data, u32 dataSize,
                         const u8* dump, u32 dumpLen) {
  u32 format = 0;
  if (const u32 code = Cal_Store_Load(data, dataSize, dump, dumpLen, &format)) return code;
  CalStore& store = TheCalStore();
  *outSlots = store.recordType == kRecordType464 ? store.slots464.data() : store.slots512.data();
  *outType = store.recordType;
  *outCount = store.recordCount;
  return 0;
}

u32 Cal_Store_LoadFirst(u8* outRecord, u32* outSize, const u8* data, u32 dataSize, const u8* dump,
                        u32 dumpLen) {
  u8* slots = nullptr;
  u32 type = 0;
  u32 count = 0;
  if (const u32 code = Cal_Store_LoadAndRef(&slots, &type, &count, data, dataSize, dump, dumpLen)) {
    return code;
  }
  *outSize = type == kRecordType464 ? kRecord464Size : kRecord512Size;
  return type == kRecordType464 ? Cal_Slot464_Get(outRecord, 0, slots)
                                : Cal_Slot512_Get(outRecord, 0, slots);
}

u32 Cal_Store_Get464ForLens(u8* outRecord, u32* outIndex, i32 lensCode, i16 selector) {
  constexpr i16 kLastOfFirstGroup = 22;
  const CalStore& store = TheCalStore();
  const u8* group = store.slots464.data();
  *outIndex = 0;
  if (!IsSingleRecord<CalibRecord464>(store.loadedSize)) {
    const u8* const secondGroup = group + kGroup464Size;
    if (selector > kLastOfFirstGroup && secondGroup[kSlotPrefixOffset] != 0) group = secondGroup;
    *outIndex = IndexByMidpoints(store.lensCodes, lensCode);
  }
  return Cal_Slot464_Get(outRecord, *outIndex, group);
}

u32 Cal_Store_Get512ForLens(u8* outRecord, u32* outIndex, i32 lensCode) {
  const CalStore& store = TheCalStore();
  const u8* const slots = store.slots512.data();
  *outIndex = IsSingleRecord<CalibRecord512>(store.loadedSize)
                  ? 0
                  : NearestByLensCode(ModelsInSlots<CalibRecord512>(slots), lensCode);
  return Cal_Slot512_Get(outRecord, *outIndex, slots);
}

u32 Cal_Store_RecordType_Get(u32* out) {
  *out = TheCalStore().recordType;
  return 0;
}

u32 Cal_Store_ThirdFromSecond_Set(u8 value) {
  TheCalStore().thirdFromSecond = value;
  return 0;
}

u32 Cal_Store_Option_Set(u8 value) {
  TheCalStore().option = value;
  return 0;
}

u32 Cal_Store_AfKind_Set(u32 kind) {
  TheCalStore().afKind = static_cast<i32>(kind);
  return 0;
}

u32 Cal_Slot464_Get(u8* outRecord, i32 k, const u8* slots) {
  StoreRecord(outRecord, LoadSlotRecord<CalibRecord464>(slots, k));
  return 0;
}

u32 Cal_Slot512_Get(u8* outRecord, i32 k, const u8* slots) {
  StoreRecord(outRecord, LoadSlotRecord<CalibRecord512>(slots, k));
  return 0;
}

u32 Cal_SlotsIndexForLens(u16* outIndex, const u8* slots, u32 size, i32 lensCode) {
  const auto indexAmong = [lensCode](const FocusModels& models) {
    return IndexByMidpoints(WholeDistanceCodes(models), lensCode);
  };
  *outIndex = std::numeric_limits<u16>::max();
  if (!slots) return 0;
  if (size == kSlot464Size || size == kSlot512Size) {
    *outIndex = 0;
  } else if (size == kGroup464Size || size == 2 * kGroup464Size) {
    *outIndex = indexAmong(ModelsInSlots<CalibRecord464>(slots));
  } else if (size == kGroup512Size) {
    *outIndex = indexAmong(ModelsInSlots<CalibRecord512>(slots));
  }
  return 0;
}

}  // namespace rq
