// The two check words of a run of 16-bit words: the XOR and the wrapping sum of all the others.
// Byte lengths are even and at least 4.
#pragma once

#include "calibration/records.h"

namespace rq {

/// The XOR and the sum of all words, none excluded.
void Cal_CheckWords_Sum(const u16* words, i32 byteLength, u16* outXor, u16* outSum);

/// The end layout: the XOR is the last word but one, the sum the last.
void Cal_CheckEnd_Compute(u16* words, i32 byteLength);

/// 0 when the check words are right and some word is not zero, else -1.
i32 Cal_CheckEnd_Verify(const u16* words, i32 byteLength);

/// The split layout: the XOR is the last word of the first half, the sum the last of all.
void Cal_CheckSplit_Compute(u16* words, i32 byteLength);
i32 Cal_CheckSplit_Verify(const u16* words, i32 byteLength);

/// Writes the record's check words, which follow the end layout. Returns 0.
u32 Cal_Record512_Seal(CalibRecord512* record);

/// 0, or `kCalErrRecord` when `Cal_CheckEnd_Verify` rejects the record.
u32 Cal_Record512_Verify(const CalibRecord512* record);

}  // namespace rq
