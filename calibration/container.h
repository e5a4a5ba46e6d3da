// `CalibBlob`, the container of several records of one form, and the blocks in which camera modules
// keep their calibration.
#pragma once

#include <array>
#include <optional>

#include "calibration/records.h"

namespace rq {

/// Four zero bytes and a type byte, which nothing reads, start a container.
inline constexpr u32 kBlobHeaderSize = 5;
inline constexpr u32 kBlobTypeOffset = 4;

/// After them each record has a slot: a zero byte, a prefix byte (the object distance in cm, which
/// readers do not rely on), and the record.
inline constexpr u32 kSlotLeadSize = 2;
inline constexpr u32 kSlotPrefixOffset = 1;

constexpr u32 SlotSize(u32 recordSize) { return kSlotLeadSize + recordSize; }

constexpr u32 SlotRecordOffset(u32 recordSize, u32 index) {
  return index * SlotSize(recordSize) + kSlotLeadSize;
}

constexpr u32 BlobSize(u32 recordSize, u32 records) {
  return kBlobHeaderSize + records * SlotSize(recordSize);
}

constexpr u32 BlobRecordOffset(u32 recordSize, u32 index) {
  return kBlobHeaderSize + SlotRecordOffset(recordSize, index);
}

// The sizes that calibration data can have. They alone tell the forms apart.
inline constexpr u32 kRecord464Size = sizeof(CalibRecord464);
inline constexpr u32 kRecord512Size = sizeof(CalibRecord512);
inline constexpr u32 kRecord1488Size = sizeof(CalibRecord1488);
inline constexpr u32 kPadded464Size = 466;  ///< a record and two bytes that are not read
inline constexpr u32 kPadded512Size = 514;
inline constexpr u32 kBlob464Size = BlobSize(kRecord464Size, kFocusDistances);
inline constexpr u32 kDoubleBlob464Size = BlobSize(kRecord464Size, 2 * kFocusDistances);
inline constexpr u32 kBlob512Size = BlobSize(kRecord512Size, kFocusDistances);
inline constexpr u32 kModuleBlock512Size = 1643;   ///< a 1547-byte container, then zeros
inline constexpr u32 kModuleBlock1488Size = 2080;  ///< a `CalibRecord1488`, then zeros

static_assert(kBlob464Size == 1403 && kDoubleBlob464Size == 2801 && kBlob512Size == 1547);

/// The form of the records in data of `size` bytes, if there is such data.
constexpr std::optional<RecordType> RecordTypeOfSize(u32 size) {
  switch (size) {
    case kRecord464Size:
    case kPadded464Size:
    case kBlob464Size:
    case kDoubleBlob464Size:
      return kRecordType464;
    case kRecord512Size:
    case kPadded512Size:
    case kBlob512Size:
    case kModuleBlock512Size:
      return kRecordType512;
    case kRecord1488Size:
    case kModuleBlock1488Size:
      return kRecordType1488;
    default:
      return std::nullopt;
  }
}

/// Whether data of `size` bytes is one record, with or without two bytes after it.
template <typename Record>
constexpr bool IsSingleRecord(u32 size) {
  return size == sizeof(Record) || size == SlotSize(sizeof(Record));
}

/// Room for a container of three records of either form.
using CalibBlob = std::array<u8, kBlob512Size>;

/// Room for either module block.
using ModuleBlock = std::array<u8, kModuleBlock1488Size>;

/// Record `index` of a run of slots.
template <typename Record>
Record LoadSlotRecord(const u8* slots, u32 index) {
  return LoadRecord<Record>(slots + SlotRecordOffset(sizeof(Record), index));
}

/// Record `index` of a container.
template <typename Record>
Record LoadBlobRecord(const u8* blob, u32 index) {
  return LoadSlotRecord<Record>(blob + kBlobHeaderSize, index);
}

template <typename Record>
void StoreBlobRecord(u8* blob, u32 index, const Record& record) {
  StoreRecord(blob + BlobRecordOffset(sizeof(Record), index), record);
}

}  // namespace rq
