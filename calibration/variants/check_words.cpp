/*
 * Computes and checks the XOR and the sum that guard a run of 16-bit words. `Compute` and `Verify`
 * both rest on `Expected`; the end and split layouts differ only in the index of the XOR word. The
 * record functions apply the end layout to a copy of the record as words.
 */
#include "calibration/variants/check_words.h"

#include <algorithm>
#include <array>
#include <bit>

namespace rq {
namespace {

using RecordWords = std::array<u16, sizeof(CalibRecord512) / sizeof(u16)>;

int WordCount(i32 byteLength) { return byteLength / 2; }
int EndXorIndex(i32 byteLength) { return WordCount(byteLength) - 2; }
// For 512 bytes, or 256 words, this is 127, while the end layout has its XOR at 254; both keep the
// sum at 255.
int SplitXorIndex(i32 byteLength) { return WordCount(byteLength) / 2 - 1; }

struct CheckWords {
  u16 ofXor;
  u16 ofSum;
};

/// What the word at `xorIndex` and the last word should be.
CheckWords Expected(const u16* words, i32 byteLength, int xorIndex) {
  CheckWords check;
  Cal_CheckWords_Sum(words, byteLength, &check.ofXor, &check.ofSum);
  // Takes both check words back out: a second XOR cancels the first, and the subtraction wraps as
  // the sum does. For the words 3, 5, 6, 8 in the end layout, XOR 8 and sum 22 become 6 and 8, so
  // that run verifies.
  for (const u16 excluded : {words[xorIndex], words[WordCount(byteLength) - 1]}) {
    check.ofXor ^= excluded;
    check.ofSum -= excluded;
  }
  return check;
}

void Compute(u16* words, i32 byteLength, int xorIndex) {
  const CheckWords check = Expected(words, byteLength, xorIndex);
  words[xorIndex] = check.ofXor;
  words[WordCount(byteLength) - 1] = check.ofSum;
}

i32 Verify(const u16* words, i32 byteLength, int xorIndex) {
  const int count = WordCount(byteLength);
  // A zeroed run would otherwise pass, as its XOR and sum are zero too.
  const bool blank = std::count(words, words + count, 0) == count;
  const CheckWords check = Expected(words, byteLength, xorIndex);
  return !blank && words[xorIndex] == check.ofXor && words[count - 1] == check.ofSum ? 0 : -1;
}

}  // namespace

void Cal_CheckWords_Sum(const u16* words, i32 byteLength, u16* outXor, u16* outSum) {
  CheckWords check{};
  for (int i = 0; i < WordCount(byteLength); ++i) {
    check.ofXor ^= words[i];
    check.ofSum += words[i];
  }
  *outXor = check.ofXor;
  *outSum = check.ofSum;
}

void Cal_CheckEnd_Compute(u16* words, i32 byteLength) {
  Compute(words, byteLength, EndXorIndex(byteLength));
}

i32 Cal_CheckEnd_Verify(const u16* words, i32 byteLength) {
  return Verify(words, byteLength, EndXorIndex(byteLength));
}

void Cal_CheckSplit_Compute(u16* words, i32 byteLength) {
  Compute(words, byteLength, SplitXorIndex(byteLength));
}

i32 Cal_CheckSplit_Verify(const u16* words, i32 byteLength) {
  return Verify(words, byteLength, SplitXorIndex(byteLength));
}

u32 Cal_Record512_Seal(CalibRecord512* record) {
  auto words = std::bit_cast<RecordWords>(*record);
  Cal_CheckEnd_Compute(words.data(), sizeof words);
  *record = std::bit_cast<CalibRecord512>(words);
  return 0;
}

u32 Cal_Record512_Verify(const CalibRecord512* record) {
  const auto words = std::bit_cast<RecordWords>(*record);
  return Cal_CheckEnd_Verify(words.data(), sizeof words) == 0 ? 0 : u32{kCalErrRecord};
}

}  // namespace rq
