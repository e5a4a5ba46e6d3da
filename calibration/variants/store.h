// A store that loads calibration once and then hands out its records. There is one per process and
// it has no lock. Unless said otherwise, the functions return 0.
#pragma once

#include <array>

#include "calibration/container.h"

namespace rq {

/// What `Cal_Store_Load` found.
enum StoreFormat : u32 {
  kStoreRecord464 = 1,
  kStoreBlob464 = 4,
  kStoreDoubleBlob464 = 5,
  kStoreRecord512 = 31,
  kStoreBlob512 = 34,
  kStoreModuleBlock = 36,
};

using LensCodes = std::array<i64, kFocusDistances>;

/// A load overwrites what it brings and leaves the rest.
struct CalStore {
  static constexpr i32 kNone = -1;

  i32 recordType = kNone;  ///< `kRecordType464` or `kRecordType512`
  i32 recordCount = kNone;
  i32 afKind = kNone;  ///< where dumps keep their actuator data; see `Cal_ModuleAfData_Read`
  u32 loadedSize = 0;
  std::array<u8, kDoubleBlob464Size - kBlobHeaderSize> slots464 = {};
  LensCodes lensCodes = {};
  std::array<u8, kBlob512Size - kBlobHeaderSize> slots512 = {};
  /// From the last dump that gave any. Unless both are 0 they replace the main camera's in every
  /// later load of three `CalibRecord512`.
  f32 afSlope = 0;
  f32 afInfinity = 0;
  u8 thirdFromSecond = 0;  ///< a module block's third record is replaced by its second
  u8 option = 0;           ///< has no effect
};

CalStore& TheCalStore();

/// Loads any form but a `CalibRecord1488` from `data` or, without data, from a dump of 4096 or 8192
/// bytes, and writes its `StoreFormat`. After a `kCalErr` code, some slots may be written.
u32 Cal_Store_Load(const u8* data, u32 dataSize, const u8* dump, u32 dumpLen, u32* outFormat);

/// Loads, then gives the store's own slots, their record type and their number.
u32 Cal_Store_LoadAndRef(u8** outSlots, u32* outType, u32* outCount, const u8* data, u32 dataSize,
                         const u8* dump, u32 dumpLen);

/// Loads, then gives record 0 and its size.
u32 Cal_Store_LoadFirst(u8* outRecord, u32* outSize, const u8* data, u32 dataSize, const u8* dump,
                        u32 dumpLen);

/// The `CalibRecord464` for a lens code; the borders lie midway between the records' codes. A
/// `selector` above 22 takes it from the second group of three, if its first prefix byte is not 0.
u32 Cal_Store_Get464ForLens(u8* outRecord, u32* outIndex, i32 lensCode, i16 selector);

/// The `CalibRecord512` that `Cal_RecordRead` would choose.
u32 Cal_Store_Get512ForLens(u8* outRecord, u32* outIndex, i32 lensCode);

u32 Cal_Store_RecordType_Get(u32* out);
u32 Cal_Store_ThirdFromSecond_Set(u8 value);
u32 Cal_Store_Option_Set(u8 value);
u32 Cal_Store_AfKind_Set(u32 kind);

/// The record in slot `k` of an array of slots.
u32 Cal_Slot464_Get(u8* outRecord, i32 k, const u8* slots);
u32 Cal_Slot512_Get(u8* outRecord, i32 k, const u8* slots);

/// The choice of `Cal_Store_Get464ForLens` for `size` bytes of slots of either form, each record
/// with its own lens; 65535 when `size` is not that of one, three or (of 464 bytes) six slots.
u32 Cal_SlotsIndexForLens(u16* outIndex, const u8* slots, u32 size, i32 lensCode);

}  // namespace rq
