#include "calibration/variants/module_extractors.h"

#include <gtest/gtest.h>

#include "tests/calibration/fixtures.h"
#include "tests/support/calibration_forms.h"

namespace rq::test {
namespace {

using Marks = std::vector<std::pair<int, u8>>;

/// The dump with some bytes replaced.
Bytes Marked(Bytes dump, const Marks& marks) {
  for (const auto& [offset, value] : marks) dump[offset] = value;
  return dump;
}

/// Noise with the signature of a row.
Bytes NoisyDump(int row, const Marks& marks = {}) {
  const ModuleKind& kind = kModuleKinds[row];
  Bytes dump = Noise(kind.dumpLength);
  Paste(dump, 0, Slice(DumpOfKind(kind), 0, 5));
  return Marked(dump, marks);
}

i32 IdOf(int row) { return kModuleKinds[row].moduleId; }

TEST(ModuleExtractors, FindTheBlockByTableOrInTheSecondFixedLayout) {
  const ModuleKind& kind = kModuleKinds[22];
  EXPECT_EQ(ExtractWith(Cal_ModuleBlockFind, DumpOfKind(kind, Noise(2080))),
            (Extraction{1, kind.resultStatus, Noise(2080)}));
  EXPECT_EQ(ExtractWith(Cal_ModuleBlockFind, DumpOfKind(kind)), (Extraction{0, -17}));

  const Bytes dump = Marked(Noise(8192), {{4120, 6}});
  EXPECT_EQ(ExtractWith(Cal_ModuleBlockExtractFixed, dump),
            (Extraction{1, 81926, Slice(dump, 4163, 1643)}));
  EXPECT_EQ(ExtractWith(Cal_ModuleBlockExtractFixed, Slice(dump, 0, 8191)), (Extraction{0, -103}));
}

TEST(ModuleExtractors, The550BlockIsKnownByKindOrByItsSum) {
  const Bytes known = NoisyDump(10);
  EXPECT_EQ(ExtractWith(Cal_Module550_Extract, known),
            (Extraction{1, IdOf(10), Slice(known, 1529, 550)}));

  Bytes summed = Marked(Bytes(2344, 1), {{1793, 40}});  // 550 modulo 255
  EXPECT_EQ(ExtractWith(Cal_Module550_Extract, summed), (Extraction{1, -550, Bytes(550, 1)}));
  EXPECT_EQ(ExtractWith(Cal_Module550_Extract, Slice(summed, 0, 2343)), (Extraction{0, -14}));
  summed.back() = 2;
  EXPECT_EQ(ExtractWith(Cal_Module550_Extract, summed), (Extraction{0, -14}));
}

TEST(ModuleExtractors, AListIsCopiedWholeOrNotAtAll) {
  const auto listOf = [](const Bytes& dump) {
    Extraction e = {.block = Bytes(kLongestModuleList)};
    e.result = Cal_ModuleList_Extract(dump.size(), dump.data(), e.block.data(), &e.status);
    return e;
  };
  const i32 offset = kModuleKinds[2].listOffset;
  const Bytes dump = NoisyDump(2, {{offset + 22, 7}});
  Bytes expected(kLongestModuleList);
  EXPECT_EQ(listOf(NoisyDump(4)), (Extraction{0, -6, expected}));
  EXPECT_EQ(listOf(Slice(dump, 0, offset + 22)), (Extraction{0, -6, expected}));
  EXPECT_EQ(listOf(Slice(dump, 0, offset + 29)), (Extraction{0, -6, expected}));
  Paste(expected, 0, Slice(dump, offset, 30));
  EXPECT_EQ(listOf(dump), (Extraction{1, IdOf(2), expected}));
}

struct Aux {
  Extraction extraction;
  u16 first = 0;
  u16 second = 0;
};

Aux AuxOf(const Bytes& dump) {
  Aux aux;
  aux.extraction = ExtractWith(
      [&](u32 size, const u8* bytes, u32* length, u8* block, i32* status) {
        return Cal_ModuleAux66_Extract(size, bytes, block, &aux.first, &aux.second, status, length);
      },
      dump);
  return aux;
}

Bytes Layout32(u8 mark) {
  return Marked(Noise(8192), {{8020, 0}, {8021, 32}, {1552, 11}, {1553, 1}, {6223, mark}});
}

Bytes Layout33(u8 early, u8 late) {
  return Marked(Noise(8192),
                {{3924, 0}, {3925, 33}, {5673, 12}, {5674, 2}, {1769, early}, {2504, late}});
}

TEST(AuxiliaryBlock, EachLayoutGivesItsBlockAndValues) {
  const struct {
    Bytes dump;
    i32 status;
    int offset, length, first, second;
    bool refusesBlank = false;
  } layouts[] = {
      {NoisyDump(18), IdOf(18), 14078, 66, 13993, 14001, true},
      {NoisyDump(13), IdOf(13), 7792, 66, 7787, 14202, true},
      {NoisyDump(3, {{16110, 1}}), IdOf(3), 16111, 66, 6018, 16106},
      {NoisyDump(9, {{8020, 0}, {8021, 27}, {13608, 13}, {13609, 1}}), 27, 5401, 66, 5396, 13604},
      {NoisyDump(9, {{8020, 0}, {8021, 39}, {14238, 18}, {14239, 1}}), 39, 7792, 66, 7787, 14202},
      {NoisyDump(9), IdOf(9), 7919, 66, 5974, 16106},
      {NoisyDump(22), IdOf(22), 5886, 66, 5801, 5809, true},
      {Layout32(0), 32, 6224, 66, 1540, 5636},
      {Layout32(1), 32, 6224, 198, 1540, 5636},
      {Layout33(1, 0), 33, 1770, 198, 1765, 5637},
      {Layout33(0, 1), 33, 2505, 66, 2500, 5637},
      {NoisyDump(4), IdOf(4), 3834, 66, 3821, 5852},
  };
  for (const auto& layout : layouts) {
    SCOPED_TRACE(layout.status);
    Bytes dump = layout.dump;
    PutBigEndian(dump, layout.first, 1234);
    PutBigEndian(dump, layout.second, 4321);
    const Aux aux = AuxOf(dump);
    EXPECT_EQ(aux.extraction,
              (Extraction{1, layout.status, Slice(dump, layout.offset, layout.length)}));
    EXPECT_EQ(aux.first, 1234);
    EXPECT_EQ(aux.second, 4321);

    Paste(dump, layout.offset, Bytes(11));
    EXPECT_EQ(AuxOf(dump).extraction.status, layout.refusesBlank ? -19 : layout.status);
  }
}

TEST(AuxiliaryBlock, SomeLayoutsNameABuiltInBlock) {
  const std::pair<Bytes, u8> cases[] = {{NoisyDump(14, {{5894, 151}}), 1},
                                        {NoisyDump(14, {{5894, 200}}), 1},
                                        {NoisyDump(14, {{5894, 250}}), 2},
                                        {NoisyDump(3, {{16110, 2}}), 3},
                                        {Layout32(2), 4},
                                        {Layout33(2, 0), 4},
                                        {Layout33(1, 2), 4}};
  for (const auto& [dump, number] : cases) {
    const Bytes block = AuxOf(dump).extraction.block;
    ASSERT_EQ(block.size(), 66u);
    EXPECT_EQ(block[16], number);
  }
}

TEST(AuxiliaryBlock, SomeLayoutsGiveARatio) {
  for (const auto& [row, x, y] : {std::array{23, 5374, 5424}, std::array{14, 5859, 5867}}) {
    Bytes dump = NoisyDump(row, {{5894, 160}});
    PutBigEndian(dump, x, 500);
    PutBigEndian(dump, y, 300);
    EXPECT_EQ(AuxOf(dump).first, 1000);
    EXPECT_EQ(AuxOf(dump).second, 1666);
    PutBigEndian(dump, y, 0);
    EXPECT_EQ(AuxOf(dump).second, 65535);
  }
}

TEST(AuxiliaryBlock, OtherDumpsHaveNone) {
  const std::pair<Bytes, i32> cases[] = {{NoisyDump(24), -21},
                                         {NoisyDump(14, {{5894, 150}}), -19},
                                         {NoisyDump(14, {{5894, 251}}), -19},
                                         {Noise(16384), -4},
                                         {Noise(8192), -4},
                                         {NoisyDump(2), -4}};
  for (const auto& [dump, status] : cases)
    EXPECT_EQ(AuxOf(dump).extraction, (Extraction{0, status}));
}

TEST(ModuleExtractors, ActuatorDataIsTheMeanOfTwoMeasurements) {
  const struct {
    i32 kind;
    std::array<int, 4> offsets;
    f32 infinity, slope;
  } layouts[] = {{5, {5853, 6063, 5993, 6203}, 450, 200 / 0.1493f},
                 {6, {6976, 7186, 7116, 7326}, 225, 100 / 0.1624f}};
  for (const auto& layout : layouts) {
    Bytes dump(layout.offsets[3] + 2);
    for (int i = 0; i < 4; ++i) PutBigEndian(dump, layout.offsets[i], 400 + 100 * i);
    const u32 size = dump.size();
    f32 slope = 0;
    f32 infinity = 0;
    EXPECT_EQ(Cal_ModuleAfData_Read(4, {dump.data(), size}, &slope, &infinity), 0u);
    EXPECT_EQ(Cal_ModuleAfData_Read(layout.kind, {dump.data(), size - 1}, &slope, &infinity), 0u);
    EXPECT_EQ(Cal_ModuleAfData_Read(layout.kind, {dump.data(), size}, &slope, &infinity), 1u);
    EXPECT_EQ(infinity, layout.infinity);
    EXPECT_EQ(slope, layout.slope);
  }
}

TEST(ModuleExtractors, WordsAreLittleEndian) {
  const Bytes dump = Marked(Bytes(8192), {{18, 1}, {21, 2}, {2066, 3}, {2069, 4}});
  std::array<u16, 4> w = {};
  EXPECT_EQ(Cal_ModuleWords_Get(&w[0], &w[1], &w[2], &w[3], dump.data(), 4096), 0u);
  EXPECT_EQ(w, (std::array<u16, 4>{}));
  Cal_ModuleWords_Get(&w[0], &w[1], &w[2], &w[3], dump.data(), 8192);
  EXPECT_EQ(w, (std::array<u16, 4>{1, 512, 3, 1024}));
}

TEST(ModuleExtractors, TheVersionIsCutToTheBuffer) {
  char text[] = "xxxxxxx";
  Cal_ModuleVersion_Get(text, 3);
  EXPECT_STREQ(text, "1.0xxxx");
  Cal_ModuleVersion_Get(text, 7);
  EXPECT_STREQ(text, "1.016");
}

}  // namespace
}  // namespace rq::test
