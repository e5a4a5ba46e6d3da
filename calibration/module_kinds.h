// The table of the camera modules whose memory dumps the reader knows.
#pragma once

#include <array>

#include "base/types.h"

namespace rq {

/// The lengths that dumps have.
inline constexpr i32 kShortDumpSize = 4742;
inline constexpr i32 kMediumDumpSize = 8192;
inline constexpr i32 kLongDumpSize = 16384;

/// As a length or an offset: nothing matches it. As the value of check C: everything does.
inline constexpr i32 kUnset = -1;

/// One byte of a dump and the value that it must hold.
struct ByteCheck {
  i32 offset = kUnset;
  i32 value = kUnset;
};

/// How to recognise the dump of one kind of module, and where its calibration lies. Offsets count
/// bytes from the start of the dump. A row that is left as it starts never matches.
struct ModuleKind {
  i32 dumpLength = kUnset;
  i32 moduleId = kUnset;  ///< 16 bits, whose two bytes may lie apart
  i32 idHighOffset = kUnset;
  i32 idLowOffset = kUnset;
  ByteCheck checkA;
  ByteCheck checkB;
  ByteCheck checkC;      ///< optional
  i32 resultStatus = 0;  ///< positive: what an extraction reports for this kind
  i32 blockLength = 0;   ///< 1643 or 2080
  i32 blockOffset = kUnset;
  i32 listOffset = kUnset;  ///< optional: what `Cal_ModuleList_Extract` reads
};

/// The first row that matches a dump describes it.
using ModuleKindTable = std::array<ModuleKind, 63>;
extern const ModuleKindTable kModuleKinds;

/// Rows that get special treatment.
enum ModuleRow {
  kRowFirstList = 2,      ///< the rows before it cannot have a list
  kRowActuatorData = 10,  ///< its dump overrides the records' actuator data
  kRowTwoBlocks = 18,     ///< a second block, when written, replaces the first
  kRowRefusedLong = 24,   ///< check C tells a revision that is refused
  kRowRefusedShort = 36,  ///< likewise
};

}  // namespace rq
