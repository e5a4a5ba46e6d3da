#include "refinement/variants/region_planes.h"

namespace rq {
namespace {

auto ValueTerm(u8 mode) {
  return
      [mode](u16 value) -> u64 { return IsInvalidCode(value, mode) ? 0 : static_cast<i16>(value); };
}

auto CountTerm(u8 mode) {
  return [mode](u16 value) -> u64 { return !IsInvalidCode(value, mode); };
}

constexpr auto kAreaTerm = [](const auto&) -> u64 { return 1; };

/// Sets each sample of a working plane to `valueAt(x, y, index)`.
template <typename Out, typename ValueAt>
void Generate(Out* out, const ValueAt& valueAt) {
  const int width = Sm_Params_Get()->width;
  ForEachRow([&](int y) {
    for (int x = 0; x < width; ++x) {
      const size_t i = Area(width, y) + x;
      out[i] = valueAt(x, y, i);
    }
  });
}

template <typename Sum, typename T, typename Term>
void BuildRowTable(Sum* table, const T* plane, const Term& term) {
  const int width = Sm_Params_Get()->width;
  ForEachRow(
      [&](int y) { SumAlongRow(table + Area(width + 1, y), plane + Area(width, y), width, term); });
}

template <typename Sum, typename Arms>
void SumHorizontalArms(Sum* out, const Sum* table, Arms arms) {
  const int stride = Sm_Params_Get()->width + 1;
  Generate(out, [&](int x, int y, size_t i) -> Sum {
    return SumOverArms([&](size_t n) { return table[Area(stride, y) + n]; }, x, arms.Horizontal(i));
  });
}

template <typename Out, typename Sum, typename Arms>
void SumVerticalArms(Out* out, const Sum* table, Arms arms) {
  const int stride = Sm_Params_Get()->width;
  Generate(out, [&](int x, int y, size_t i) -> Sum {
    return SumOverArms([&](size_t n) { return table[Area(stride, n) + x]; }, y, arms.Vertical(i));
  });
}

}  // namespace

void Ref_RegionSum(u32* out, const DisparityMap16* map, const CrossArmPacked16* vertArms,
                   const CrossArmPacked16* horizArms, u8 mode, u32* /*scratch*/) {
  SumOverRegions(out, PackedArms{vertArms, horizArms}, map, ValueTerm(mode));
}

void Ref_RegionSum_Alloc(u32* out, const DisparityMap16* map, const CrossArmPacked16* vertArms,
                         const CrossArmPacked16* horizArms, u8 mode) {
  Ref_RegionSum(out, map, vertArms, horizArms, mode, nullptr);
}

void Ref_RecordRegionSum(u64* out, const DisparityMap16* map, const CrossArmRecord* records,
                         u8 mode) {
  SumOverRegions(out, RecordArms{records}, map, ValueTerm(mode));
}

void Ref_RegionCount(u32* out, const DisparityMap16* map, const CrossArmPacked16* vertArms,
                     const CrossArmPacked16* horizArms, u8 mode) {
  SumOverRegions(out, PackedArms{vertArms, horizArms}, map, CountTerm(mode));
}

void Ref_RegionCount16(u16* out, const DisparityMap16* map, const CrossArmPacked16* vertArms,
                       const CrossArmPacked16* horizArms, u8 mode, u16* /*scratch*/) {
  SumOverRegions(out, PackedArms{vertArms, horizArms}, map, CountTerm(mode));
}

void Ref_RegionCount16_Alloc(u16* out, const DisparityMap16* map, const CrossArmPacked16* vertArms,
                             const CrossArmPacked16* horizArms, u8 mode) {
  Ref_RegionCount16(out, map, vertArms, horizArms, mode, nullptr);
}

void Ref_RecordRegionCount(u64* out, const DisparityMap16* map, const CrossArmRecord* records,
                           u8 mode) {
  SumOverRegions(out, RecordArms{records}, map, CountTerm(mode));
}

void Ref_RegionArea(u32* out, const CrossArmPacked16* vertArms, const CrossArmPacked16* horizArms,
                    u32* /*scratch*/) {
  SumOverRegions(out, PackedArms{vertArms, horizArms}, horizArms, kAreaTerm);
}

void Ref_RegionArea_Alloc(u32* out, const CrossArmPacked16* vertArms,
                          const CrossArmPacked16* horizArms) {
  Ref_RegionArea(out, vertArms, horizArms, nullptr);
}

void Ref_RecordRegionArea(u64* out, const CrossArmRecord* records) {
  SumOverRegions(out, RecordArms{records}, records, kAreaTerm);
}

void Ref_RegionMean(u16* out, const u32* sums, const u16* counts) {
  MapSamples(out, Sm_Params_Get()->pixelCount, &DivideOrZero<u32>, sums, counts);
}

void Ref_RegionMean64(u16* out, const u64* sums, const u64* counts) {
  MapSamples(out, Sm_Params_Get()->pixelCount, &DivideOrZero<u64>, sums, counts);
}

void Ref_RegionSumCount(u16* mean, u16* count, const DisparityMap16* map,
                        const CrossArmPacked16* vertArms, const CrossArmPacked16* horizArms,
                        u32* /*sumScratch*/, u16* /*countScratch*/) {
  RegionTallies regions(PackedArms{vertArms, horizArms});
  regions.Tally(map, kInvalidNoneOrFill);
  Generate(mean, [&](int x, int y, size_t) { return regions.At(x, y).Mean(); });
  Generate(count, [&](int x, int y, size_t) { return regions.At(x, y).count; });
}

void Ref_RowPrefixCount(u16* out, const DisparityMap16* map, u8 mode) {
  BuildRowTable(out, map, CountTerm(mode));
}

void Ref_RowPrefixSkip16s(u64* table, const i16* plane, i16 skip) {
  BuildRowTable(table, plane, [skip](i16 value) -> u64 { return value == skip ? 0 : value; });
}

void Ref_ArmSumH(u16* out, const u16* rowPrefix, const CrossArmPacked16* horizArms) {
  SumHorizontalArms(out, rowPrefix, PackedArms{nullptr, horizArms});
}

void Ref_ArmSumH(u32* out, const u32* rowPrefix, const CrossArmPacked16* horizArms) {
  SumHorizontalArms(out, rowPrefix, PackedArms{nullptr, horizArms});
}

void Ref_RecordArmSumH(u64* out, const u64* rowPrefix, const CrossArmRecord* records) {
  SumHorizontalArms(out, rowPrefix, RecordArms{records});
}

void Ref_ArmSumV(u16* out, const u16* colPrefix, const CrossArmPacked16* vertArms) {
  SumVerticalArms(out, colPrefix, PackedArms{vertArms, nullptr});
}

void Ref_ArmSumV(u32* out, const u16* colPrefix, const CrossArmPacked16* vertArms) {
  SumVerticalArms(out, colPrefix, PackedArms{vertArms, nullptr});
}

void Ref_ArmSumV(u32* out, const u32* colPrefix, const CrossArmPacked16* vertArms) {
  SumVerticalArms(out, colPrefix, PackedArms{vertArms, nullptr});
}

void Ref_RecordArmSumV(u64* out, const u64* colPrefix, const CrossArmRecord* records) {
  SumVerticalArms(out, colPrefix, RecordArms{records});
}

void Ref_ArmSpan(u32* out, const CrossArmPacked16* horizArms) {
  const PackedArms arms{nullptr, horizArms};
  Generate(out, [&](int, int, size_t i) { return arms.Horizontal(i).Span(); });
}

void Ref_RecordSpan(u64* out, const CrossArmRecord* records) {
  Generate(out, [&](int, int, size_t i) { return records[i].rowNeighbours + 1; });
}

}  // namespace rq
