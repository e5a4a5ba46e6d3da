/*
 * Warps a rectified disparity map onto a camera's raw pixels, row by row. The lens map gives each
 * raw pixel its undistorted position, a homography carries that into the rectified frame, and the
 * table entry made from it drives the resampling. The public functions all end in
 * `Rect_BackWarpDepthCore`, which settles its failures before `BackWarp::Run` touches the output.
 * Positions and entries live either in the registry's shared work buffer, where a later call can
 * reuse them, or in one row of scratch per thread.
 */
#include "rectification/back_warp.h"

#include <optional>

#include "geometry/svd.h"
#include "rectification/back_warp_table.h"
#include "rectification/conversion.h"

namespace rq {
namespace {

/// Where the work buffer keeps a camera's inverse map, followed by its table. Null if the buffer
/// was not planned for that.
u8* KeptTables(u32 camera, u16 W, u16 H, u32 padColumns) {
  // Skips both cameras' maps and the padded remap table, and for camera 2 another W x H remap
  // entries. For 640 x 480 without padding, camera 1's block starts 307200 remap entries after the
  // maps, camera 2's 614400.
  const RectMapRegistry& registry = RectRegistry();
  const size_t remapEntries =
      Area(size_t{W} + padColumns, H) + (camera == kCamera2 ? Area(W, H) : 0);
  const size_t offset =
      registry.MapBytes(kCamera1) + registry.MapBytes(kCamera2) + kRemapEntryBytes * remapEntries;
  const size_t bytes = (kMapEntryBytes + kBackWarpEntryBytes) * Area(W, H);
  return offset + bytes <= registry.workSize ? registry.workBuffer + offset : nullptr;
}

/// A back-warp whose checks have passed. Each row goes through three stages: undistorted positions,
/// table entries, resampling. The first two are kept or computed into the thread's scratch.
struct BackWarp {
  u16* out;
  const u16* in;
  int width, height;
  WarpRegion region;
  u32 rebuildMap, rebuildLut;
  u8* kept = nullptr;
  Mat3 toRectified{};
  std::optional<MapRows> mapRows{};

  void Run() const {
    if (rebuildMap == kRebuild) {
      // Maps the whole image even for a smaller region, so that a later `kReuse` finds positions
      // for other regions too.
      ForEachRowOf({0, width, 0, height}, [&](int y) { mapRows->Write(KeptPositions(y), y); });
    }
    ThreadScratch<u8> scratch((kMapEntryBytes + kBackWarpEntryBytes) * width);
    ForEachRowOf(region, [&](int y) {
      const BackWarpLut entries = Entries(y, scratch.Mine());
      Rect_BackWarpRows_Worker(out + Start(y), {in, width, height}, entries.Const(),
                               region.Width());
    });
  }

  size_t Start(int y) const { return region.RowStart(y, width); }

  UndistortMap* KeptPositions(int y) const {
    return reinterpret_cast<UndistortMap*>(kept + kMapEntryBytes * Area(width, y));
  }

  const UndistortMap* Positions(int y, u8* scratch) const {
    if (rebuildMap != kRebuildTransient) return KeptPositions(y);
    auto* const positions = reinterpret_cast<UndistortMap*>(scratch);
    mapRows->Write(positions, y);
    return positions;
  }

  BackWarpLut Entries(int y, u8* scratch) const {
    const size_t pixels = Area(width, height);
    // A scratch table holds one row from column x0 on, while a kept one is indexed like the whole
    // output. With width 640 and x0 100, row 2 starts at entry 0 of the first but at entry 1380 of
    // the second.
    const BackWarpLut entries =
        rebuildLut == kRebuildTransient
            ? BackWarpLutAt(scratch + kMapEntryBytes * width, width)
            : BackWarpLutAt(kept + kMapEntryBytes * pixels, pixels).From(Start(y));
    // Positions start at column 0 in either storage, hence the step of x0 pairs. Entries outside
    // the region stay unwritten, and the homography is already worked into the others, so a reused
    // table needs the same record and a region filled before.
    if (IsRebuilt(rebuildLut)) {
      BuildBackWarpRow(entries, Positions(y, scratch) + kMapEntryValues * region.x0, region.Width(),
                       toRectified, width, height);
    }
    return entries;
  }
};

}  // namespace

u32 Rect_BackWarpDepth(u16* out, const u16* in, u32 camera, const CalibRecord512* record, u16 W,
                       u16 H, u32 padColumns, u32 rebuildMap, u32 rebuildLut) {
  const LensDistortionParams params = LensParamsOf(CameraOf(*record, camera), W, H);
  return Rect_BackWarpDepthCore(out, in, camera, record, W, H, WholeRect(W, H).data(), &params,
                                padColumns, rebuildMap, rebuildLut);
}

u32 Rect_BackWarpDepth464(u16* out, const u16* in, u32 camera, const CalibRecord464* record, u16 W,
                          u16 H, u32 padColumns, u32 rebuildMap, u32 rebuildLut) {
  return WithWorkingForm(*record, [&](const CalibRecord512* working) {
    return Rect_BackWarpDepth(out, in, camera, working, W, H, padColumns, rebuildMap, rebuildLut);
  });
}

u32 Rect_BackWarpDepthCore(u16* out, const u16* in, u32 camera, const CalibRecord512* record, u16 W,
                           u16 H, const u16 rect[4], const LensDistortionParams* params,
                           u32 padColumns, u32 rebuildMap, u32 rebuildLut) {
  if (!IsCamera(camera)) return kRectErrBadArgument;
  BackWarp warp{out, in, W, H, WarpRegion::Of(rect), rebuildMap, rebuildLut};
  if (params->mapWidth != W || params->mapHeight != H || !warp.region.LiesIn(W, H)) {
    return kRectErrBadSize;
  }

  if (!RectRegistry().workBuffer) {
    if (!IsRebuilt(rebuildMap) || !IsRebuilt(rebuildLut)) return kRectErrNull;
    // Without a buffer nothing can be kept, but a single warp still works from scratch memory.
    warp.rebuildMap = warp.rebuildLut = kRebuildTransient;
  } else if (rebuildMap != kRebuildTransient || rebuildLut != kRebuildTransient) {
    warp.kept = KeptTables(camera, W, H, padColumns);
    if (!warp.kept) return kRectErrBadSize;
  }

  const CalibCamera512& block = CameraOf(*record, camera);
  if (IsRebuilt(rebuildMap)) {
    const auto table = CameraTable::Of<f32>(block, params->tableCount);
    const MapRows& rows =
        warp.mapRows.emplace(*params, table.View(), LensDirection::kInverse, FitRule::kUniform);
    if (f64 fitX, fitY; rows.ReportFit(&fitX, &fitY)) RectRegistry().StoreFit(camera, fitX, fitY);
    if (rows.Code() != kLensOk) return rows.Code();
  }

  // `rectHomography` leads from the rectified frame to the undistorted image. The warp starts from
  // raw pixels and so needs the inverse.
  const auto toRectified = FiniteInverse(Widened(block.rectHomography));
  if (!toRectified) return kRectErrHomography;
  warp.toRectified = *toRectified;
  warp.Run();
  return 0;
}

}  // namespace rq
