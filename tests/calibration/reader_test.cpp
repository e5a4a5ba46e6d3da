/*
 * Feeds noise and built containers to the calibration reader and compares the whole answer: error
 * code, record bytes, record size, type and index. Noise is accepted wherever its size fits a
 * known form, so sizes drive most cases. Records are asked for by index or by lens code, and the
 * strict reader adds checks on headers and on the order of distances. The container tests go the
 * other way and build such inputs from separate records or from a dump.
 */
#include "calibration/reader.h"

#include <gtest/gtest.h>

#include <limits>

#include "calibration/variants/readers.h"
#include "tests/calibration/fixtures.h"
#include "tests/support/calibration_forms.h"

namespace rq::test {
namespace {

// A container is a 5-byte header followed by slots of two prefix bytes and a record, so 5 + 3 *
// (464 + 2) = 1403 and 5 + 6 * 466 = 2801. The size 1643 is 1547 with 96 more bytes after the last
// slot.
struct ContainerForm {
  u32 size;
  u32 recordSize;
  u32 type;
  i32 count;
};
constexpr ContainerForm kContainers[] = {
    {1403, 464, 1, 3}, {2801, 464, 1, 6}, {1547, 512, 3, 3}, {1643, 512, 3, 3}};

// Sets focal length 4, slope 400, infinity 100 and the three distances in the second 732-byte
// half, so that the lens codes come out as 500, 300 and 200 instead of depending on noise.
Bytes Record1488WithFocus() {
  Bytes data = Noise(1488);
  Put(data, 732 + 6, std::array<f32, 3>{4, 400, 100});
  Put(data, 732 + 18, kDistances);
  return data;
}

TEST(Reader, GivesEachRecordOfAContainerAndNoOther) {
  for (const auto& [size, recordSize, type, count] : kContainers) {
    SCOPED_TRACE(size);
    const Bytes data = Container(size, recordSize);
    for (i32 k = 0; k < count; ++k) {
      EXPECT_EQ(Read(data, {.index = k}),
                (Reading{0, RecordIn(data, recordSize, k), recordSize, type, static_cast<u32>(k)}));
    }
    EXPECT_EQ(Read(data, {.index = count}), Reading{kCalErrSize});
    EXPECT_EQ(Read(data, {.index = -2}), Reading{kCalErrSize});
  }
  // Here a failed read still reports size 512 and type 4 with a zeroed record, whereas the
  // containers above report the error code alone.
  EXPECT_EQ(Read(Noise(1488), {.index = 3}), (Reading{kCalErrSize, Bytes(512), 512, 4}));
}

TEST(Reader, ASingleRecordAnswersEveryIndex) {
  // The record starts at byte 0 with no header, and the two extra bytes of 466 and 514 are left
  // out of the answer. The index reported is 0 even when -1 or 2 was asked for.
  for (const u32 size : {464, 466, 512, 514}) {
    const u32 recordSize = size < 512 ? 464 : 512;
    const Bytes data = Noise(size);
    for (const i32 index : {-1, 0, 1, 2}) {
      EXPECT_EQ(Read(data, {.index = index}),
                (Reading{0, Slice(data, 0, recordSize), recordSize, size < 512 ? 1u : 3u, 0}));
    }
  }
}

TEST(Reader, ChoosesTheNearestLensCodeAndTheFirstOfEquals) {
  std::vector<Bytes> forms = {Record1488WithFocus()};
  for (const ContainerForm& form : kContainers)
    forms.push_back(Container(form.size, form.recordSize));
  // The records have codes 500, 300 and 200. Code 400 is equally far from 500 and 300 and goes to
  // the first of them, 399 goes to 300, and 250 is the next such tie.
  const std::pair<i32, i32> choices[] = {{32767, 0}, {400, 0}, {399, 1},
                                         {250, 1},   {249, 2}, {-9, 2}};
  for (const Bytes& data : forms) {
    for (const auto& [lensCode, index] : choices) {
      EXPECT_EQ(Read(data, {.lensCode = lensCode}), Read(data, {.index = index}))
          << data.size() << " bytes, code " << lensCode;
    }
  }
}

TEST(Reader, TakesTheLensFromTheFirstRecordOnly) {
  Bytes data = Container(1547, 512);
  // Record 1 starts at 5 + 514 + 2 = 521, and 352 is the infinity value of its camera at 248. If
  // that value counted, the record's code would be 9200 and record 2, with 200, would be nearest
  // to 300.
  Put<f32>(data, 521 + 352, 9000);
  EXPECT_EQ(Read(data, {.lensCode = 300}).index, 1u);
}

// The container at the end has a record whose distance equals its focal length. Its code wraps to
// -1, which lies 100 from 99, while 500 and 200 lie 401 and 101 away, so it wins by one.
TEST(Reader, LensCodesTruncateSaturateAndWrap) {
  // The code is infinity + slope * f * f / (distance - f), here 100 + 2000 * 12.25 / 96.5, with
  // the fraction dropped.
  EXPECT_EQ(LensCodeOf({2000, 100, 3.5f, 100}), 353);  // 353.9
  EXPECT_EQ(LensCodeOf({2000, 100, 4, 4}), std::numeric_limits<i64>::max());
  EXPECT_EQ(LensCodeOf({std::numeric_limits<f32>::quiet_NaN(), 100, 4, 20}), 0);
  // The low half of the largest code is -1.
  EXPECT_EQ(Read(Container(1547, 512, {20, 4, 68}), {.lensCode = 99}).index, 1u);
}

// Each row breaks one more check later than the row before, and the earliest failing check decides
// the code: the count, then the main field, then the code of camera 1, then that of camera 2.
TEST(Reader, ChecksHeadersInOrderAndOnlyInModuleBlocks) {
  const struct {
    u16 count, main;
    i32 camera1, camera2;
    u32 code;
  } headers[] = {{1, 3, 0, 0, kCalErrCount},
                 {2, 3, 0, 0, kCalErrFields},
                 {2, 65535, -1, 2, kCalErrFields},
                 {2, 0, 0, 0, kCalErrCam1Code},
                 {2, 1, 1, -4, kCalErrCam2Code}};
  for (const auto& header : headers) {
    Bytes block = Container(1643, 512);
    // The third record starts at 5 + 2 * 514 + 2 = 1035. Spoiling it makes even a read of index 0
    // fail, because a module block has all its headers checked.
    Put(block, 1035, std::array{header.count, header.main});
    Put(block, 1035 + 4, header.camera1);
    Put(block, 1035 + 244, header.camera2);
    EXPECT_EQ(Read(block, {.index = 0}), Reading{header.code});
    // Cut to 1547 bytes, the same data is a plain container, and its bad header passes.
    EXPECT_EQ(Read(Slice(block, 0, 1547), {.index = 2}).code, 0u);

    Bytes record(512);
    EXPECT_EQ(Cal_ReadType3Strict(record.data(), block.data(), 1643, 0, 0), header.code);
    EXPECT_EQ(Cal_ReadType3Strict(record.data(), &block[1035], 514, 0, 0), header.code);
  }
}

TEST(Reader, RefusesUnknownSizesAndMissingInput) {
  EXPECT_EQ(Read(Noise(1500)), Reading{kCalErrSize});

  const Bytes data = Container(1547, 512);
  const auto codeFor = [](const u8* bytes, u32 size, u32 lengthOfNoDump) {
    Reading r;
    return Cal_RecordRead(r.record.data(), &r.size, &r.type, &r.index, bytes, size, nullptr,
                          lengthOfNoDump, 0, 3, 0, 0);
  };
  EXPECT_EQ(codeFor(nullptr, 0, 0), kCalErrNoInput);
  EXPECT_EQ(codeFor(nullptr, 1547, 0), kCalErrNoInput);
  EXPECT_EQ(codeFor(data.data(), 0, 0), kCalErrNoInput);
  // Good calibration bytes do not help when a dump length comes without a dump pointer.
  EXPECT_EQ(codeFor(data.data(), 1547, 8192), kCalErrNoInput);
}

TEST(Reader, ReadsEveryFormOfTheSyntheticModule) {
  const SyntheticModule module;
  for (const CalibrationFormInfo& info : kCalibrationForms) {
    for (const int layout : {1, 4}) {
      SCOPED_TRACE(info.name);
      const Bytes bytes = CalibrationBytes(module, info.form, layout);
      const u32 layoutIndex = layout - 1;
      const Reading read =
          info.isDump ? Read({}, {2, 0, layoutIndex, bytes}) : Read(bytes, {2, 0, layoutIndex});
      ASSERT_EQ(read.code, 0u);
      ASSERT_EQ(read.type, info.type);
      if (info.type == kRecordType464) {
        EXPECT_EQ(LoadRecord<CalibRecord464>(read.record.data()), Record464Of(module, read.index));
        continue;
      }
      CalibRecord512 expected = Record512Of(module, read.index);
      // The 1488 form yields no check values, so these fields stay zero in the record derived from
      // it.
      if (info.type == kRecordType1488) expected.checkXor = expected.checkSum = 0;
      EXPECT_EQ(LoadRecord<CalibRecord512>(read.record.data()), expected);
    }
  }
}

TEST(StrictReader, WantsDistancesInOrder) {
  // Three equal distances fail, as does a middle one beyond both its neighbours. Falling distances
  // pass, even with two equal.
  const std::pair<std::array<f32, 3>, u32> cases[] = {{{300, 300, 300}, kCalErrDistanceOrder},
                                                      {{300, 1000, 500}, kCalErrDistanceOrder},
                                                      {{1000, 500, 500}, 0},
                                                      {kDistances, 0}};
  Bytes record(512);
  for (const auto& [distances, code] : cases) {
    const Bytes data = Container(1547, 512, distances);
    EXPECT_EQ(Cal_ReadType3Strict(record.data(), data.data(), 1547, 310, kChooseByLensCode), code);
  }
  // The buffer still holds the result of the last case, so that case has to be one that succeeds.
  // Code 310 is nearest to 300, which is record 1.
  EXPECT_EQ(record, RecordIn(Container(1547, 512), 512, 1));
  EXPECT_EQ(Cal_ReadType3Strict(record.data(), Noise(464).data(), 464, 0, 0), kCalErrDistanceOrder);
}

TEST(Containers, AreBuiltFromRecordsOfAnySize) {
  const Bytes records = {11, 21, 22, 31};
  const Bytes prefixes = {5, 6, 7};
  u32 size = 0;
  Cal_BlobSize(&size, 1, 2, 1);
  Bytes blob(size, 0xEE);
  // The size is 5 + (2 + 1) + (2 + 2) + (2 + 1) = 15. The 0xEE fill shows that the zero bytes are
  // really written.
  Cal_BlobBuild(blob.data(), &records[0], 1, &records[1], 2, &records[3], 1, prefixes.data(), 3);
  EXPECT_EQ(blob, (Bytes{0, 0, 0, 0, 3, 0, 5, 11, 0, 6, 21, 22, 0, 7, 31}));
}

TEST(Containers, AreMadeFromEitherBlockOfADump) {
  const auto convert = [](const Bytes& dump, u32 expectedCode = 0) {
    Bytes block(1643, 0xEE);
    u32 size = 0;
    EXPECT_EQ(Cal_ModuleToContainer(block.data(), &size, dump.data(), dump.size(), 0),
              expectedCode);
    return Slice(block, 0, size);
  };
  EXPECT_EQ(convert(FixedLayoutDump(Noise(1643))), Noise(1643));

  Bytes expected(1643);
  // Only the records are carried over from this block. The header, the prefixes and the last 96
  // bytes must come out as zeros.
  for (const i32 k : {0, 1, 2}) {
    Paste(expected, 7 + 514 * k, Read(Noise(2080), {.index = k, .layoutIndex = 0}).record);
  }
  EXPECT_EQ(convert(FixedLayoutDump(Noise(2080))), expected);
  EXPECT_EQ(convert(Noise(100), 0x6116), Bytes());

  const Bytes otherBlock = FixedLayoutDump(Noise(1643));
  EXPECT_EQ(Cal_ReadType4All(expected.data(), nullptr, otherBlock.data(), 8192, 0, 0),
            kCalErrExtractSize);
}

TEST(Reader, TellsItsVersion) {
  char text[256] = "";
  // The buffer must have room for 256 bytes however short the text is, and a refused call leaves
  // it unchanged.
  EXPECT_EQ(Cal_Version_Get(text, 255), kCalErrVersionBuf);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(Cal_Version_Get(text, 256), 0u);
  EXPECT_STREQ(text, "1.34");
}

}  // namespace
}  // namespace rq::test
