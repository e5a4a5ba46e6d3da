// The rows of the module table. As shipped they hold this library's own layouts and describe no
// commercial module; docs/calibration.md tells how to add one.
#include "calibration/module_kinds.h"

#include "calibration/container.h"

namespace rq {
namespace {

/// The library's own layout: the id in bytes 0 and 1, "rq" in bytes 2 and 3, a revision in byte 4
/// and the calibration block from byte 256 on.
constexpr ModuleKind OwnKind(i32 moduleId, i32 dumpLength, i32 blockLength) {
  return {.dumpLength = dumpLength,
          .moduleId = moduleId,
          .idHighOffset = 0,
          .idLowOffset = 1,
          .checkA = {2, 'r'},
          .checkB = {3, 'q'},
          .checkC = {4, kUnset},
          .resultStatus = moduleId,
          .blockLength = blockLength,
          .blockOffset = 256};
}

constexpr ModuleKind WithRevision(ModuleKind kind, i32 revision) {
  kind.checkC.value = revision;
  return kind;
}

constexpr ModuleKindTable Rows() {
  ModuleKindTable rows;

  rows[kRowFirstList] = OwnKind(1002, kShortDumpSize, kModuleBlock512Size);
  rows[kRowFirstList].listOffset = 32;
  rows[kRowActuatorData] = OwnKind(1010, kMediumDumpSize, kModuleBlock512Size);
  rows[kRowActuatorData].blockOffset = 2560;  // behind what `Cal_Module550_Extract` reads
  rows[kRowTwoBlocks] = OwnKind(1018, kLongDumpSize, kModuleBlock512Size);

  // `Cal_ModuleAux66_Extract` knows where these rows keep an auxiliary block.
  rows[3] = OwnKind(1003, kLongDumpSize, kModuleBlock512Size);
  rows[4] = OwnKind(1004, kMediumDumpSize, kModuleBlock512Size);
  rows[9] = OwnKind(1009, kLongDumpSize, kModuleBlock1488Size);
  rows[13] = OwnKind(1013, kLongDumpSize, kModuleBlock512Size);
  rows[14] = OwnKind(1014, kLongDumpSize, kModuleBlock1488Size);
  rows[22] = OwnKind(1022, kMediumDumpSize, kModuleBlock1488Size);
  rows[23] = OwnKind(1023, kLongDumpSize, kModuleBlock1488Size);

  rows[kRowRefusedLong] = WithRevision(rows[23], 1);
  rows[kRowRefusedShort] = WithRevision(rows[kRowFirstList], 1);
  return rows;
}

}  // namespace

constexpr ModuleKindTable kModuleKinds = Rows();

}  // namespace rq
