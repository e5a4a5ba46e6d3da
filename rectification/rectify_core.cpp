/*
 * Carries out one rectification: checks the arguments, finds memory, gets a map and renders the
 * chosen planes. `WorkArea` places the camera's map and table, and `ProvideMap` builds the map
 * there or points at a kept or cached one. The rows are then rendered with a table built row by
 * row in scratch memory, or with a whole table that stays in a registered buffer for later calls.
 * The checks come before the first write to the output.
 */
#include "rectification/rectify_core.h"

#include <array>

#include "base/buffer.h"
#include "base/plane.h"
#include "geometry/svd.h"
#include "rectification/remap.h"

namespace rq {
namespace {

/// The planes [first, last) of a source and of an output.
struct PlanePairs {
  // Luma selects the range [0, 1), all [0, 3) and chroma [1, 3). A greater value gives the empty
  // [0, 0), so the plane loops do nothing.
  PlanePairs(Plane8 outLuma, ConstPlane8 inLuma, u32 planes)
      : out(outLuma),
        in(inLuma),
        first(planes == kPlanesChroma ? 1 : 0),
        last(planes == kPlanesLuma ? 1 : (planes <= kPlanesChroma ? kColourPlanes : 0)) {}

  Plane8 out;
  ConstPlane8 in;
  int first, last;
};

/// A camera's map, followed by its table: in the work buffer, in the extra buffer, or, with neither
/// registered, allocated for the call.
class WorkArea {
 public:
  WorkArea(u32 camera, int padColumns, size_t mapBytes, size_t tableEntries)
      : mapBytes_(mapBytes), tableEntries_(tableEntries) {
    const RectMapRegistry& registry = RectRegistry();
    const size_t bytes = mapBytes + kRemapEntryBytes * tableEntries;
    if (registry.workBuffer) {
      // Camera 2's area starts behind camera 1's, whose size depends on this call's padding. What
      // was kept for camera 2 is therefore found again only by a call with the same padding. An
      // area beyond the planned size leaves `start_` null, which `Fits` reports.
      const size_t offset = camera == kCamera1 ? 0 : registry.WorkAreaBytes(kCamera1, padColumns);
      if (offset + bytes <= registry.workSize) start_ = registry.workBuffer + offset;
    } else if (registry.extraBuffer) {
      start_ = registry.extraBuffer;
    } else {
      own_ = Buffer<u8>(bytes);
      start_ = own_.data();
    }
  }

  bool Fits() const { return start_ != nullptr; }
  bool OutlivesCall() const { return own_.data() == nullptr; }
  UndistortMap* Map() const { return reinterpret_cast<UndistortMap*>(start_); }
  RemapLut Table() const { return RemapLutAt(start_ + mapBytes_, tableEntries_); }

 private:
  size_t mapBytes_;
  size_t tableEntries_;
  Buffer<u8> own_;
  u8* start_ = nullptr;
};

bool MarksNoTable(const CalibCamera512& camera) {
  return camera.distortionPercent.back() == kNoDistortionTable;
}

u32 RebuildMap(UndistortMap* map, const CalibRecord512& record, u32 camera,
               const LensDistortionParams& params) {
  const auto table = CameraTable::Of<f32>(CameraOf(record, camera), params.tableCount);
  // A mark in either camera's block turns the uniform fit off for both, so the two maps are built
  // under the same choice.
  const bool uniformFit = !MarksNoTable(record.camera1) && !MarksNoTable(record.camera2);
  f64 fitX, fitY;
  const u32 code = Lens_UndistortMapBuild(map, &params, table.heights.data(), table.percents.data(),
                                          table.count, false, &fitX, &fitY, uniformFit);
  if (code != kLensOk) return code;
  // Stored only after a success, so a failed build leaves the fit of the last good map.
  RectRegistry().StoreFit(camera, fitX, fitY);
  return 0;
}

/// Points `geometry` at the map that a call uses, after building it if that is asked for.
u32 ProvideMap(RemapGeometry& geometry, const WorkArea& area, const CalibRecord512& record,
               const LensDistortionParams& params, u32 camera, u32 mapSet, u32 rebuildMap) {
  const RectMapRegistry& registry = RectRegistry();
  geometry.map = area.Map();
  if (IsRebuilt(rebuildMap)) return RebuildMap(area.Map(), record, camera, params);
  // Here the map is the one that an earlier call left in the area. Past this line it comes from
  // the map buffer.
  if (mapSet == kMapSetKept || !registry.workBuffer) return 0;
  if (!registry.mapBuffer) return kRectErrNull;
  // `CachedMap` computes its offsets from the registered sizes, so a grid that needs other bytes
  // would not match the layout.
  if (MapBytesOf(params) != registry.MapBytes(camera)) return kRectErrBadSize;
  geometry.map = CachedMap(mapSet, camera);
  return 0;
}

/// Builds each row of the table and applies it at once. Returns whether `alongside` ran.
bool RemapWithoutTable(const PlanePairs& planes, const RemapGeometry& geometry,
                       const RemapLayout& layout, RowsAlongside alongside) {
  const WarpRegion& region = layout.region;
  if (region.Empty()) return false;
  // The work alongside must cover every output row, so a region that leaves out rows takes nothing
  // along.
  const bool withAlongside =
      alongside.run != nullptr && region.y0 == 0 && region.y1 == planes.out.height;
  const int count = region.Width();
  ThreadScratch<u8> scratch(kRemapEntryBytes * count);
  ForEachRowOf(region, [&](int y) {
    const RemapLut entries = RemapLutAt(scratch.Mine(), count);
    // Subtracting the shift puts the image's first column at x = 0: with 32 columns of left
    // padding, output column 0 is x = -32.
    BuildRemapRow(entries, geometry, region.x0 - layout.shift, y, count);
    std::array<u8*, kColourPlanes> outs{};
    std::array<ConstPlane8, kColourPlanes> ins{};
    for (int p = planes.first; p < planes.last; ++p) {
      outs[p - planes.first] = &planes.out.Channel(p).At(region.x0, y);
      ins[p - planes.first] = planes.in.Channel(p);
    }
    RemapPlanesRow(outs.data(), ins.data(), planes.last - planes.first, entries.Const(), count);
    // Must follow the remap of the row: without padding both write the same pixels, and the copy
    // has to win.
    if (withAlongside) alongside.run(alongside.context, y);
  });
  return withAlongside;
}

}  // namespace

u32 Rect_RectifyCore(u8* out, const CalibRecord512* record, const LensDistortionParams* params,
                     const u8* in, u16 srcW, u16 srcH, u16 outW, u16 outH, u32 camera, u32 mapSet,
                     u32 padMode, u16 padColumns, const u16 rect[4], u32 rebuildMap, u32 rebuildLut,
                     u32 planes) {
  bool ranAlongside = false;
  return RectifyCoreAlongside(out, record, params, in, srcW, srcH, outW, outH, camera, mapSet,
                              padMode, padColumns, rect, rebuildMap, rebuildLut, planes, {},
                              &ranAlongside);
}

u32 RectifyCoreAlongside(u8* out, const CalibRecord512* record, const LensDistortionParams* params,
                         const u8* in, u16 srcW, u16 srcH, u16 outW, u16 outH, u32 camera,
                         u32 mapSet, u32 padMode, u16 padColumns, const u16 rect[4], u32 rebuildMap,
                         u32 rebuildLut, u32 planes, RowsAlongside alongside, bool* ranAlongside) {
  *ranAlongside = false;
  // `CameraOf` takes any other number for camera 2, so this check has to come first.
  if (!IsCamera(camera)) return kRectErrBadArgument;
  const RemapLayout layout(outW, padMode, padColumns, rect);
  const WorkArea area(camera, layout.stride - outW, MapBytesOf(*params), Area(layout.stride, outH));
  // Interpolation reads 2 x 2 source pixels, and `Rect_Remap8u` takes the stride as u16: 65000
  // columns plus 600 of padding are refused.
  const bool sizesFit = srcW >= 2 && srcH >= 2 && MapBytesOf(*params) != 0 && area.Fits() &&
                        std::in_range<u16>(layout.stride) &&
                        WarpRegion::Of(rect).LiesIn(layout.stride, outH);
  if (!sizesFit) return kRectErrBadSize;
  const bool reuses = !IsRebuilt(rebuildMap) || !IsRebuilt(rebuildLut);
  // Memory allocated for this call holds no earlier map or table, so both must be built now.
  if (reuses && !area.OutlivesCall()) return kRectErrNull;

  const Mat3 homography = Widened(CameraOf(*record, camera).rectHomography);
  RemapGeometry geometry{homography, nullptr, params->mapWidth, params->mapHeight, srcW, srcH};
  if (const u32 code = ProvideMap(geometry, area, *record, *params, camera, mapSet, rebuildMap)) {
    return code;
  }
  // A reused table already contains the homography's effect, so only a rebuild needs this check.
  if (IsRebuilt(rebuildLut) && !FiniteInverse(homography)) return kRectErrHomography;

  const PlanePairs pairs({out, layout.stride, outH}, {in, srcW, srcH}, planes);
  if (rebuildLut == kRebuildTransient) {
    *ranAlongside = RemapWithoutTable(pairs, geometry, layout, alongside);
    return 0;
  }
  const RemapLut lut = area.Table();
  // A reused table is applied as it stands, so it must have been built for the same camera, sizes,
  // padding and rectangle.
  if (rebuildLut == kRebuild) {
    Rect_RemapLut_Build(lut.topLeftIndex, lut.leftWeight, lut.topWeight, srcW, srcH,
                        params->mapWidth, params->mapHeight, outW, padMode, padColumns,
                        homography.data(), geometry.map, rect);
  }
  for (int p = pairs.first; p < pairs.last; ++p) {
    Rect_Remap8u(pairs.out.Channel(p).data, pairs.in.Channel(p).data, lut.topLeftIndex,
                 lut.leftWeight, lut.topWeight, srcW, srcH, layout.stride, outH, rect);
  }
  return 0;
}

}  // namespace rq
