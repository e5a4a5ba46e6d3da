// Where each layout keeps its auxiliary block and the two values that go with it.
#include "base/arithmetic.h"
#include "calibration/variants/module_extractors.h"

namespace rq {
namespace {

#pragma pack(push, 2)
struct AuxEntry {
  f32 factors[3];
  u32 zero;
  u16 values[3];
};
#pragma pack(pop)

using AuxBlock = std::array<AuxEntry, 3>;
constexpr i32 kAuxSize = sizeof(AuxBlock);
constexpr i32 kTripleAuxSize = 3 * kAuxSize;
static_assert(kAuxSize == 66);

/// Stands in for the data of a real module: neutral factors, and its own number.
constexpr AuxBlock Placeholder(u16 number) {
  const AuxEntry entry = {{1, 1, 1}, 0, {number, 0, 0}};
  return {entry, entry, entry};
}

/// For modules that say which of these applies instead of holding a block.
constexpr AuxBlock kDefault1 = Placeholder(1);
constexpr AuxBlock kDefault2 = Placeholder(2);
constexpr AuxBlock kDefault3 = Placeholder(3);
constexpr AuxBlock kDefault4 = Placeholder(4);

/// What a dump holds. It has no block when `status` is negative.
struct AuxSource {
  i32 status = kDumpNoAuxBlock;
  i32 offset = 0;
  u16 first = 0;
  u16 second = 0;
  bool refuseBlank = false;
  i32 length = kAuxSize;
  const AuxBlock* builtIn = nullptr;  // replaces the bytes at `offset`
};

constexpr bool kRefuseBlank = true;

/// A layout that the table does not hold: an id and two marks in neighbouring bytes.
bool HasLayout(const DumpView& dump, i32 idOffset, u16 id, const ByteCheck& mark, u8 nextMark) {
  return dump.Word(idOffset) == id && dump.Passes(mark) && dump.Byte(mark.offset + 1) == nextMark;
}

/// A block at `offset` and the words at two other offsets.
AuxSource Stored(const DumpView& dump, i32 status, i32 offset, i32 firstOffset, i32 secondOffset,
                 bool refuseBlank = false) {
  return {status, offset, dump.Word(firstOffset), dump.Word(secondOffset), refuseBlank};
}

/// Replaces the two values by 1000 and their quotient in thousandths.
AuxSource AsRatio(AuxSource source) {
  constexpr f32 kUnit = 1000;
  constexpr f32 kSide = 200;  // cancels, but takes part in the rounding
  source.second =
      SaturateCast<u16>((source.first * kUnit * kSide * kSide) / (source.second * kSide * kSide));
  source.first = kUnit;
  return source;
}

AuxSource InLongDump(const DumpView& dump) {
  const auto isRow = [&](int row) { return dump.HasSignature(kModuleKinds[row]); };
  const auto idOf = [](int row) { return kModuleKinds[row].moduleId; };

  if (isRow(23)) {
    if (dump.PassesCheckC(kModuleKinds[kRowRefusedLong])) return {kDumpRefused};
    return AsRatio(Stored(dump, kModuleKinds[23].resultStatus, 5773, 5374, 5424, kRefuseBlank));
  }
  if (isRow(18)) return Stored(dump, idOf(18), 14078, 13993, 14001, kRefuseBlank);
  if (isRow(14)) {
    const u8 grade = dump.Byte(5894);
    if (grade <= 150 || grade > 250) return {kDumpBlankAuxBlock};
    AuxSource source = AsRatio(Stored(dump, idOf(14), 0, 5859, 5867));
    source.builtIn = grade <= 200 ? &kDefault1 : &kDefault2;
    return source;
  }
  if (isRow(13)) return Stored(dump, idOf(13), 7792, 7787, 14202, kRefuseBlank);
  if (isRow(3)) {
    AuxSource source = Stored(dump, idOf(3), 16111, 6018, 16106);
    if (dump.Byte(16110) == 2) source.builtIn = &kDefault3;
    return source;
  }
  if (HasLayout(dump, 8020, 27, {13608, 13}, 1)) return Stored(dump, 27, 5401, 5396, 13604);
  if (HasLayout(dump, 8020, 39, {14238, 18}, 1)) return Stored(dump, 39, 7792, 7787, 14202);
  if (isRow(9)) return Stored(dump, idOf(9), 7919, 5974, 16106);
  return {};
}

/// The byte before a block says that it is three blocks long, or that a built-in one applies.
constexpr u8 kMarkTriple = 1;
constexpr u8 kMarkBuiltIn = 2;

AuxSource AsMarked(AuxSource source, const DumpView& dump) {
  const u8 mark = dump.Byte(source.offset - 1);
  if (mark == kMarkTriple) source.length = kTripleAuxSize;
  if (mark == kMarkBuiltIn) source.builtIn = &kDefault4;
  return source;
}

/// A layout with two places for its block. The second place is never three blocks long.
AuxSource InEitherPlace(const DumpView& dump, i32 status) {
  const AuxSource early = Stored(dump, status, 1770, 1765, 5637);
  const AuxSource late = Stored(dump, status, 2505, 2500, 5637);
  const u8 earlyMark = dump.Byte(early.offset - 1);
  if (dump.Byte(late.offset - 1) == kMarkBuiltIn) return AsMarked(late, dump);
  return earlyMark == kMarkTriple || earlyMark == kMarkBuiltIn ? AsMarked(early, dump) : late;
}

AuxSource InMediumDump(const DumpView& dump) {
  if (const ModuleKind& kind = kModuleKinds[22]; dump.HasSignature(kind)) {
    return Stored(dump, kind.moduleId, 5886, 5801, 5809, kRefuseBlank);
  }
  for (const u16 id : {24, 32}) {
    if (HasLayout(dump, 8020, id, {1552, 11}, 1)) {
      return AsMarked(Stored(dump, id, 6224, 1540, 5636), dump);
    }
  }
  for (const u8 revision : {1, 2}) {
    if (HasLayout(dump, 3924, 33, {5673, 12}, revision)) return InEitherPlace(dump, 33);
  }
  if (const ModuleKind& kind = kModuleKinds[4]; dump.HasSignature(kind)) {
    return Stored(dump, kind.moduleId, 3834, 3821, 5852);
  }
  return {};
}

}  // namespace

u32 Cal_ModuleAux66_Extract(u32 dumpLen, const u8* dump, u8* outBlock, u16* out1, u16* out2,
                            i32* status, u32* outLen) {
  const DumpView view(dump, dumpLen);
  AuxSource source;
  if (view.size() == kLongDumpSize) source = InLongDump(view);
  if (view.size() == kMediumDumpSize) source = InMediumDump(view);
  *outLen = 0;
  if (source.status < 0) return ExtractionFailed(status, source.status);

  if (source.builtIn) {
    StoreRecord(outBlock, *source.builtIn);
  } else {
    view.Copy(outBlock, source.offset, source.length);
  }
  *outLen = source.length;
  *out1 = source.first;
  *out2 = source.second;
  if (source.refuseBlank && !Cal_BlockHasData(outBlock)) {
    return ExtractionFailed(status, kDumpBlankAuxBlock);
  }
  return ExtractionDone(status, source.status);
}

}  // namespace rq
