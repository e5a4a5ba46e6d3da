#include "calibration/variants/check_words.h"

#include <gtest/gtest.h>

namespace rq::test {
namespace {

using Words = std::array<u16, 6>;
constexpr Words kWords = {0x8001, 0x8002, 0x0010, 0x0100, 0x1000, 0x7777};

TEST(CheckWords, AreTheXorAndTheWrappingSumOfTheOtherWords) {
  Words end = kWords;
  Cal_CheckEnd_Compute(end.data(), sizeof end);
  EXPECT_EQ(end, (Words{0x8001, 0x8002, 0x0010, 0x0100, 0x0113, 0x0113}));

  Words split = kWords;
  split[0] = 0x8003;
  Cal_CheckSplit_Compute(split.data(), sizeof split);
  EXPECT_EQ(split, (Words{0x8003, 0x8002, 0x1101, 0x0100, 0x1000, 0x1105}));
}

TEST(CheckWords, ShowAChangeOfAnyWordAndABlankBuffer) {
  for (const auto& [compute, verify] :
       {std::pair{&Cal_CheckEnd_Compute, &Cal_CheckEnd_Verify},
        std::pair{&Cal_CheckSplit_Compute, &Cal_CheckSplit_Verify}}) {
    Words words = kWords;
    compute(words.data(), sizeof words);
    EXPECT_EQ(verify(words.data(), sizeof words), 0);
    for (u16& word : words) {
      word ^= 4;
      EXPECT_EQ(verify(words.data(), sizeof words), -1);
      word ^= 4;
    }
    EXPECT_EQ(verify(Words{}.data(), sizeof words), -1);
  }
}

TEST(CheckWords, SealARecordInItsLastFourBytes) {
  CalibRecord512 record{};
  record.cameraCount = 2;
  record.camera2.imageWidth = 6;
  EXPECT_EQ(Cal_Record512_Verify(&record), kCalErrRecord);
  Cal_Record512_Seal(&record);
  EXPECT_EQ(record.checkXor, 4);
  EXPECT_EQ(record.checkSum, 8);
  EXPECT_EQ(Cal_Record512_Verify(&record), 0u);
}

}  // namespace
}  // namespace rq::test
