/*
 * Loads calibration data into the one global store and checks what it keeps and which record it
 * hands out for a lens code. A load copies the slots and works out the lens codes, and later calls
 * choose among them. Settings such as the AF kind must be made before the load that they affect.
 * Actuator data from a dump stays in force for later loads, so the fixture clears the store before
 * each test.
 */
#include "calibration/variants/store.h"

#include <gtest/gtest.h>

#include "tests/calibration/fixtures.h"
#include "tests/support/calibration_forms.h"

namespace rq::test {
namespace {

class Store : public testing::Test {
 protected:
  // The store outlives each test, so without this the options and actuator data of one test would
  // change the next.
  Store() { TheCalStore() = {}; }

  u32 Load(const Bytes& data, const Bytes& dump = {}) {
    return Cal_Store_Load(data.data(), data.size(), dump.data(), dump.size(), &format_);
  }

  static Bytes Stored512(int k) {
    Bytes record(512);
    Cal_Slot512_Get(record.data(), k, TheCalStore().slots512.data());
    return record;
  }

  u32 format_ = 0;
};

TEST_F(Store, KeepsContainersWithTheirLeadingBytes) {
  const std::array<u32, 5> forms[] = {
      {1403, 464, 4, 1, 3}, {2801, 464, 5, 1, 6}, {1547, 512, 34, 3, 3}, {1643, 512, 36, 3, 3}};
  for (const auto& [size, recordSize, format, expectedType, expectedCount] : forms) {
    SCOPED_TRACE(size);
    TheCalStore() = {};
    const Bytes data = Container(size, recordSize, {20.9f, 36, 68});
    ASSERT_EQ(Load(data), 0u);
    EXPECT_EQ(format_, format);
    // The first code is that of the whole distance 20, 100 + 400 * 16 / 16 = 500. The unrounded
    // 20.9 would give 478.
    EXPECT_EQ(TheCalStore().lensCodes, (LensCodes{500, 300, 200}));

    u8* slots = nullptr;
    u32 type = 0;
    u32 count = 0;
    ASSERT_EQ(Cal_Store_LoadAndRef(&slots, &type, &count, data.data(), size, nullptr, 0), 0u);
    EXPECT_EQ(type, expectedType);
    ASSERT_EQ(count, expectedCount);
    const size_t length = count * (recordSize + 2);
    // The slots are kept with their two prefix bytes and without the 5-byte header.
    EXPECT_EQ(Bytes(slots, slots + length), Slice(data, 5, length));
  }
}

TEST_F(Store, ASingleRecordGetsItsDistanceAsPrefixAndAnswersEveryLensCode) {
  for (const u32 size : {464, 512}) {
    const Bytes data = RecordIn(Container(1547, size, {1234.9f, 36, 68}), size, 0);
    Bytes record(size);
    u32 recordSize = 0;
    ASSERT_EQ(Cal_Store_LoadFirst(record.data(), &recordSize, data.data(), size, nullptr, 0), 0u);
    EXPECT_EQ(recordSize, size);
    EXPECT_EQ(record, data);
    // The prefix is a tenth of the distance with the fraction dropped, so 1234.9 becomes 123.
    EXPECT_EQ(size == 464 ? TheCalStore().slots464[1] : TheCalStore().slots512[1], 123);

    // Starts at a value that is no valid answer, so a call that leaves the index unwritten is
    // noticed.
    u32 index = 9;
    size == 464 ? Cal_Store_Get464ForLens(record.data(), &index, -50, 0)
                : Cal_Store_Get512ForLens(record.data(), &index, -50);
    EXPECT_EQ(index, 0u);
  }
}

// A code on a midpoint goes to the record with the smaller lens code, whichever comes first: 400
// lies between 500 and 300 and picks 300 in both orders. The reader differs, as it takes the first
// of equals.
TEST_F(Store, ChoosesByMidpointsInEitherOrder) {
  const struct {
    std::array<f32, 3> distances;
    std::array<i32, 4> lensCodes;
  } orders[] = {{kDistances, {401, 400, 251, 250}}, {{68, 36, 20}, {250, 251, 400, 401}}};
  const u32 indices[] = {0, 1, 1, 2};
  for (const auto& order : orders) {
    const Bytes data = Container(1403, 464, order.distances);
    const Bytes data512 = Container(1547, 512, order.distances);
    ASSERT_EQ(Load(data), 0u);
    for (int i = 0; i < 4; ++i) {
      Bytes record(464);
      u32 index = 9;
      // Selector 30 would pick the second group, but with three slots there is none and the first
      // one answers.
      Cal_Store_Get464ForLens(record.data(), &index, order.lensCodes[i], 30);
      EXPECT_EQ(index, indices[i]);
      EXPECT_EQ(record, RecordIn(data, 464, indices[i]));

      u16 slot = 9;
      Cal_SlotsIndexForLens(&slot, &data512[5], 1542, order.lensCodes[i]);
      EXPECT_EQ(slot, indices[i]);
    }
  }
}

TEST_F(Store, TheSelectorTakesTheSecondGroup) {
  Bytes data = Container(2801, 464);
  // This is the second prefix byte of the fourth slot, at 5 + 3 * 466 + 1.
  data[1404] = 50;
  ASSERT_EQ(Load(data), 0u);
  // The index is counted within the group, so it is 1 for slot 1 and for slot 4 alike.
  for (const auto& [selector, slot] : {std::pair{22, 1}, std::pair{23, 4}}) {
    Bytes record(464);
    u32 index = 9;
    Cal_Store_Get464ForLens(record.data(), &index, 300, selector);
    EXPECT_EQ(index, 1u);
    EXPECT_EQ(record, RecordIn(data, 464, slot));
  }
}

TEST_F(Store, SlotsAreJudgedEachByItsOwnLens) {
  Bytes data = Container(2801, 464);
  // The code becomes 200 + 200 = 400, which is nearer to 440 than 500 is. Judged by the first
  // record's lens it would be 300, and slot 0 would win.
  Put<f32>(data, 473 + 332, 200);  // moves record 1 to code 400
  // The size limits the slots looked at: 466 bytes leave only slot 0, and 464 are less than one
  // slot, which gives 65535.
  for (const auto& [size, expected] : {std::pair{2796, 1}, {1398, 1}, {466, 0}, {464, 65535}}) {
    u16 index = 9;
    Cal_SlotsIndexForLens(&index, &data[5], size, 440);
    EXPECT_EQ(index, expected) << size;
  }
}

TEST_F(Store, ActuatorDataOutlivesItsDump) {
  Bytes dump = FixedLayoutDump(Container(1643, 512));
  PutBigEndian(dump, 5853, 2000);
  PutBigEndian(dump, 5993, 2200);
  // Has to come before the load, which takes the actuator data from the dump for this kind.
  Cal_Store_AfKind_Set(5);
  ASSERT_EQ(Load({}, dump), 0u);
  ASSERT_EQ(Load(Container(1547, 512)), 0u);

  Bytes record(512);
  u32 index = 9;
  // By the record's own lens the codes would be 500, 300 and 200, and 1340 would pick index 0.
  // Index 1 shows that the replaced slope and infinity also drive the choice.
  Cal_Store_Get512ForLens(record.data(), &index, 1340);  // the codes are 1669, 1334 and 1167
  Bytes expected = RecordIn(Container(1547, 512), 512, 1);
  Put(expected, 348, std::array<f32, 2>{100 / 0.1493f, 1000});
  EXPECT_EQ(index, 1u);
  EXPECT_EQ(record, expected);
}

TEST_F(Store, OnlyAModuleBlockIsCorrectedByItsDumpAndTheOptions) {
  const Bytes dump = DumpOfKind(kModuleKinds[10]);
  Bytes block = Container(1643, 512);
  block[1035] = 0;  // a bad header, which the copy of the second record replaces
  Cal_Store_ThirdFromSecond_Set(1);
  Cal_Store_Option_Set(1);
  ASSERT_EQ(Load(block, dump), 0u);
  Bytes expected = RecordIn(block, 512, 1);
  Put<u16>(expected, 340, 4160);
  EXPECT_EQ(Stored512(2), expected);
  EXPECT_EQ(TheCalStore().slots512[2 * 514 + 1], 40);

  // The same dump and options leave a plain container as it is, and its bad third header is not
  // checked.
  ASSERT_EQ(Load(Slice(block, 0, 1547), dump), 0u);
  EXPECT_EQ(Stored512(2), RecordIn(block, 512, 2));
}

TEST_F(Store, FailuresLeaveItWithoutARecordType) {
  EXPECT_EQ(Load({}), kCalErrNoInput);
  EXPECT_EQ(Load({}, Noise(16384)), kCalErrDumpSize);
  EXPECT_EQ(Load({}, Noise(4096)), 0x6116u);
  // The reader accepts a 2080-byte block, but the store does not.
  EXPECT_EQ(Load({}, FixedLayoutDump(Noise(2080))), kCalErrSize);
  EXPECT_EQ(Load(Noise(1500)), kCalErrSize);
  // Unlike the reader, the store checks the header of a single record.
  EXPECT_EQ(Load(Bytes(512)), kCalErrCount);
  EXPECT_EQ(Load(Bytes(1643)), kCalErrCount);
  Cal_Store_AfKind_Set(5);
  EXPECT_EQ(Load(Noise(464), Noise(4096)), kCalErrNoAfData);

  u32 type = 0;
  Cal_Store_RecordType_Get(&type);
  // No load in this test succeeded, and the last failure leaves -1 as the type.
  EXPECT_EQ(static_cast<i32>(type), -1);
}

}  // namespace
}  // namespace rq::test
