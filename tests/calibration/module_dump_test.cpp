#include "calibration/module_dump.h"

#include <gtest/gtest.h>

#include "tests/calibration/fixtures.h"
#include "tests/support/calibration_forms.h"

namespace rq::test {
namespace {

Extraction Extract(const Bytes& dump) { return ExtractWith(Cal_ModuleBlockExtract, dump); }

Bytes FixedLayoutByHand(u8 lengthByte) {
  Bytes dump = Noise(8192);
  PutBigEndian(dump, 8012, 0xABCD);
  dump[6271] = 220;
  dump[6272] = lengthByte;
  return dump;
}

/// This also guards the rows that an integrator adds.
TEST(ModuleDump, EveryRowOfTheTableGivesItsBlock) {
  for (int row = 0; row < std::ssize(kModuleKinds); ++row) {
    const ModuleKind& kind = kModuleKinds[row];
    if (kind.dumpLength == kUnset) continue;
    SCOPED_TRACE(row);
    ASSERT_TRUE(kind.blockLength == 1643 || kind.blockLength == 2080);
    ASSERT_LE(kind.blockOffset + kind.blockLength, kind.dumpLength);
    ASSERT_GT(kind.resultStatus, 0);
    const Bytes block = Noise(kind.blockLength);
    const Extraction extraction = Extract(DumpOfKind(kind, block));
    if (row == kRowRefusedLong || row == kRowRefusedShort) {
      EXPECT_EQ(extraction, (Extraction{0, -21}));
    } else {
      const i32 status = row == kRowTwoBlocks ? kind.moduleId * 100 : kind.resultStatus;
      EXPECT_EQ(extraction, (Extraction{1, status, block}));
    }
  }
}

TEST(ModuleDump, EachPartOfASignatureMustMatch) {
  const ModuleKind& kind = kModuleKinds[4];
  for (const i32 offset :
       {kind.idHighOffset, kind.idLowOffset, kind.checkA.offset, kind.checkB.offset}) {
    Bytes dump = DumpOfKind(kind, Noise(1643));
    dump[offset] ^= 1;
    EXPECT_EQ(Extract(dump), (Extraction{0, -11})) << offset;
  }
}

TEST(ModuleDump, AWrittenSecondBlockReplacesTheFirst) {
  const ModuleKind& kind = kModuleKinds[18];
  Bytes dump = DumpOfKind(kind, Noise(1643, 1));
  Paste(dump, 6040, Noise(1643, 2));
  EXPECT_EQ(Extract(dump), (Extraction{1, kind.moduleId * 100 + 1, Noise(1643, 2)}));
  Paste(dump, kind.blockOffset, Bytes(11, 0xFF));
  EXPECT_EQ(Extract(dump), (Extraction{0, -17}));
}

TEST(ModuleDump, TheFixedLayoutNeedsNoTable) {
  EXPECT_EQ(Extract(FixedLayoutByHand(1)), (Extraction{1, 43981, Slice(Noise(8192), 2992, 1643)}));
  Bytes dump = FixedLayoutByHand(2);
  Paste(dump, 2992, Bytes(10, 0xFF));
  EXPECT_EQ(Extract(dump), (Extraction{1, 43981, Slice(dump, 2992, 2080)}));
  dump[2992 + 10] = 0xFF;
  EXPECT_EQ(Extract(dump), (Extraction{0, -20}));
}

TEST(ModuleDump, EveryFailureReachesTheReaderAsACode) {
  const std::pair<Bytes, u32> cases[] = {{Noise(1), 0x6116},
                                         {Noise(4096), 0x6116},
                                         {Noise(4742), 0x610B},
                                         {Bytes(16384), 0x610B},
                                         {FixedLayoutByHand(3), 0x610B},
                                         {DumpOfKind(kModuleKinds[18]), 0x6111},
                                         {DumpOfKind(kModuleKinds[4]), 0x6114},
                                         {DumpOfKind(kModuleKinds[24], Noise(2080)), 0x6115}};
  for (const auto& [dump, code] : cases) EXPECT_EQ(Read({}, {.dump = dump}), Reading{code});

  const std::pair<i32, u32> codes[] = {
      {-16, 0}, {-23, 0}, {-101, 0x6117}, {-102, 0x6118}, {-103, 0x6119}, {-550, 0x6120}, {5, 0}};
  for (const auto& [status, code] : codes) EXPECT_EQ(Cal_StatusToCode(status), code);
}

TEST(ModuleDump, ActuatorDataReplacesTheRecordsBeforeTheChoice) {
  const ModuleKind& kind = kModuleKinds[10];
  const Bytes data = Container(1547, 512);
  Bytes dump = DumpOfKind(kind);
  PutBigEndian(dump, 27, 0x2000);
  PutBigEndian(dump, 29, 0x4000);
  for (const u8 version : {0, 1, 2, 3, 4}) {
    dump[kind.blockOffset - 1] = version;
    // The dump's actuator puts the three records at the codes 1160, 644 and 386.
    Bytes expected = RecordIn(data, 512, version == 1 ? 2 : 0);
    if (version <= 3) Put<u16>(expected, 340, 4160);
    if (version == 1) {
      Put(expected, 108, std::array<f32, 2>{1, 1});
      Put(expected, 348, std::array<f32, 2>{128 / 0.124007f, 128});
    }
    EXPECT_EQ(Read(data, {.lensCode = 500, .dump = dump}).record, expected) << int{version};

    CalibRecord512 record{};
    u8 changed = 9;
    i32 status = 0;
    EXPECT_EQ(Cal_ModuleAfOverride(8192, dump.data(), &record, &record, &record, &changed, &status),
              1u);
    EXPECT_EQ(changed, version <= 3);
    EXPECT_EQ(status, version <= 3 ? kind.moduleId : -12);
  }
  dump[kind.blockOffset - 1] = 1;
  dump.pop_back();
  EXPECT_EQ(Read(data, {.index = 0, .dump = dump}).record, RecordIn(data, 512, 0));
}

}  // namespace
}  // namespace rq::test
