// What else a camera module's memory dump holds. Results and statuses are as in module_dump.h.
#pragma once

#include "calibration/module_dump.h"

namespace rq {

/// The table search, which fails on a blank block.
u32 Cal_ModuleBlockFind(u32 dumpLen, const u8* dump, u32* outLen, u8* outBlock, i32* status);

/// The 1643-byte block of a second layout that is known without the table.
u32 Cal_ModuleBlockExtractFixed(u32 dumpLen, const u8* dump, u32* outLen, u8* outBlock,
                                i32* status);

/// A 550-byte block: that of the kind `kRowActuatorData`, or any whose byte sum is right.
u32 Cal_Module550_Extract(u32 dumpLen, const u8* dump, u32* outLen, u8* outBlock, i32* status);

/// Room for two leading bytes and 255 entries of four.
inline constexpr int kLongestModuleList = 1022;

/// The list of the first row that has one and whose signature the dump bears. `dumpLen` takes no
/// part in the match; it only bounds what is read.
u32 Cal_ModuleList_Extract(u32 dumpLen, const u8* dump, u8* outList, i32* status);

/// An auxiliary block of 66 bytes or, for some layouts, of 198, and two values that go with it.
/// `outLen` is 0 when no block is found; a blank block is written, though it counts as a failure.
u32 Cal_ModuleAux66_Extract(u32 dumpLen, const u8* dump, u8* outBlock, u16* out1, u16* out2,
                            i32* status, u32* outLen);

/// The main actuator's slope and infinity code for the layout kinds 5 and 6. Returns 0 and writes
/// nothing for any other kind, and for a dump that is too short.
u32 Cal_ModuleAfData_Read(i32 kind, const DumpView& dump, f32* outSlope, f32* outInfinity);

/// Four little-endian words of an 8192-byte dump. Returns 0 and writes nothing for any other.
u32 Cal_ModuleWordsRead(u32 dumpLen, const u8* dump, u16* out0, u16* out1, u16* out2, u16* out3);

/// `Cal_ModuleWordsRead` that always returns 0.
u32 Cal_ModuleWords_Get(u16* out0, u16* out1, u16* out2, u16* out3, const u8* dump, u32 dumpLen);

/// As much of the extractors' version text, terminator included, as fits into `length` bytes.
void Cal_ModuleVersion_Get(char* buffer, i32 length);

}  // namespace rq
