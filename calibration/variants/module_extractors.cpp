#include "calibration/variants/module_extractors.h"

#include <algorithm>
#include <numeric>

namespace rq {
namespace {

/// A module stores two measurements of the code at infinity, and two at the closest focus.
struct ActuatorLayout {
  i32 kind;
  std::array<i32, 2> infinityOffsets;
  std::array<i32, 2> macroOffsets;
  f32 scale;        // from the sum of the two to a lens code
  f32 macroTravel;  // mm
};

constexpr ActuatorLayout kActuatorLayouts[] = {
    {5, {5853, 6063}, {5993, 6203}, 0.5f, 0.1493f},
    {6, {6976, 7186}, {7116, 7326}, 0.25f, 0.1624f},
};

}  // namespace

u32 Cal_ModuleBlockFind(u32 dumpLen, const u8* dump, u32* outLen, u8* outBlock, i32* status) {
  return LookUpWrittenBlock(dump, dumpLen, outLen, outBlock, status, kDumpBlankFirstBlock);
}

u32 Cal_ModuleBlockExtractFixed(u32 dumpLen, const u8* dump, u32* outLen, u8* outBlock,
                                i32* status) {
  constexpr ByteCheck kCheck = {4120, 6};
  constexpr i32 kBlockOffset = 4163;
  constexpr i32 kStatus = 81926;
  const DumpView view(dump, dumpLen);
  if (view.size() != kMediumDumpSize || !view.Passes(kCheck)) {
    return ExtractionFailed(status, kDumpNotFixedLayout);
  }
  return TakeBlock(view, kBlockOffset, kModuleBlock512Size, outLen, outBlock, status, kStatus);
}

u32 Cal_Module550_Extract(u32 dumpLen, const u8* dump, u32* outLen, u8* outBlock, i32* status) {
  constexpr i32 kLength = 550;
  constexpr i32 kKnownOffset = 1529;
  constexpr i32 kSummedOffset = 1794;  // the byte before it holds the sum
  constexpr int kSumModulus = 255;

  const DumpView view(dump, dumpLen);
  const ModuleKind& kind = kModuleKinds[kRowActuatorData];
  if (view.size() == kMediumDumpSize && view.HasSignature(kind)) {
    return TakeBlock(view, kKnownOffset, kLength, outLen, outBlock, status, kind.moduleId);
  }
  if (view.Holds(kSummedOffset, kLength)) {
    const int sum = std::accumulate(view.At(kSummedOffset), view.At(kSummedOffset + kLength), 0);
    if (view.Passes({kSummedOffset - 1, sum % kSumModulus})) {
      return TakeBlock(view, kSummedOffset, kLength, outLen, outBlock, status, kDumpByteSumOnly);
    }
  }
  return ExtractionFailed(status, kDumpNo550Block);
}

u32 Cal_ModuleList_Extract(u32 dumpLen, const u8* dump, u8* outList, i32* status) {
  constexpr i32 kLeadSize = 2;
  constexpr i32 kEntrySize = 4;
  constexpr i32 kCountOffset = 22;

  const DumpView view(dump, dumpLen);
  const auto kind = std::find_if(
      kModuleKinds.begin() + kRowFirstList, kModuleKinds.end(),
      [&](const ModuleKind& row) { return row.listOffset != kUnset && view.HasSignature(row); });
  if (kind == kModuleKinds.end() || !view.Holds(kind->listOffset + kCountOffset, 1)) {
    return ExtractionFailed(status, kDumpNoList);
  }
  const int count = view.Byte(kind->listOffset + kCountOffset);
  return view.Copy(outList, kind->listOffset, kLeadSize + count * kEntrySize)
             ? ExtractionDone(status, kind->moduleId)
             : ExtractionFailed(status, kDumpNoList);
}

u32 Cal_ModuleAfData_Read(i32 kind, const DumpView& dump, f32* outSlope, f32* outInfinity) {
  for (const ActuatorLayout& layout : kActuatorLayouts) {
    const i32 lastOffset = layout.macroOffsets.back();
    if (layout.kind != kind || !dump.Holds(lastOffset, sizeof(u16))) continue;
    const auto codeAt = [&](const std::array<i32, 2>& offsets) {
      return static_cast<f32>(dump.Word(offsets[0]) + dump.Word(offsets[1])) * layout.scale;
    };
    *outInfinity = codeAt(layout.infinityOffsets);
    *outSlope = (codeAt(layout.macroOffsets) - *outInfinity) / layout.macroTravel;
    return 1;
  }
  return 0;
}

u32 Cal_ModuleWordsRead(u32 dumpLen, const u8* dump, u16* out0, u16* out1, u16* out2, u16* out3) {
  constexpr std::array<i32, 4> kOffsets = {18, 20, 2066, 2068};
  const DumpView view(dump, dumpLen);
  if (view.size() != kMediumDumpSize) return 0;
  const std::array outputs = {out0, out1, out2, out3};
  for (size_t i = 0; i < outputs.size(); ++i) *outputs[i] = view.Word(kOffsets[i] + 1, kOffsets[i]);
  return 1;
}

u32 Cal_ModuleWords_Get(u16* out0, u16* out1, u16* out2, u16* out3, const u8* dump, u32 dumpLen) {
  Cal_ModuleWordsRead(dumpLen, dump, out0, out1, out2, out3);
  return 0;
}

void Cal_ModuleVersion_Get(char* buffer, i32 length) {
  constexpr char kVersion[] = "1.016";
  if (buffer) std::copy_n(kVersion, std::clamp<i32>(length, 0, sizeof kVersion), buffer);
}

}  // namespace rq
