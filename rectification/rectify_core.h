// The procedure behind every rectification: find the map, build the table, remap the planes.
#pragma once

#include "calibration/records.h"
#include "rectification/lens_model.h"
#include "rectification/record_camera.h"
#include "rectification/registry.h"
#include "rectification/remap_table.h"

namespace rq {

// Which planes of a `PlanarYuv444` are written (`planes`). Any other value selects none.
inline constexpr u32 kPlanesLuma = 0;
inline constexpr u32 kPlanesAll = 1;
inline constexpr u32 kPlanesChroma = 2;

/// As a `mapSet`: not a cached map, but the one that an earlier call kept in the work buffer.
inline constexpr u32 kMapSetKept = 0xFFFFFFFF;

/// Rectifies the `srcW` x `srcH` image `in` of one camera into `rect` of `out`, whose planes are
/// `outW` plus the padding wide and `outH` high. The map is the cached one of `mapSet` unless it is
/// rebuilt from `params`; a rebuilt map is always kept. Without a work buffer or an extra buffer,
/// map and table must both be rebuilt.
///
/// Returns 0, or with nothing written: the failure of `Lens_UndistortMapBuild`;
/// `kRectErrBadArgument`; `kRectErrHomography`; `kRectErrNull` for a missing buffer; or
/// `kRectErrBadSize` for a source below 2 x 2 or sizes that the buffers were not planned for.
u32 Rect_RectifyCore(u8* out, const CalibRecord512* record, const LensDistortionParams* params,
                     const u8* in, u16 srcW, u16 srcH, u16 outW, u16 outH, u32 camera, u32 mapSet,
                     u32 padMode, u16 padColumns, const u16 rect[4], u32 rebuildMap, u32 rebuildLut,
                     u32 planes);

/// Work for each output row that a rectification can do in the loop that renders the row, right
/// after it: `run(context, y)` for row y.
struct RowsAlongside {
  void (*run)(const void* context, int y);
  const void* context;
};

/// `Rect_RectifyCore`, which also runs `alongside` for every row of the output when it renders all
/// of them in one loop without a table; `ranAlongside` tells whether it did. When it did not,
/// nothing of `alongside` ran.
u32 RectifyCoreAlongside(u8* out, const CalibRecord512* record, const LensDistortionParams* params,
                         const u8* in, u16 srcW, u16 srcH, u16 outW, u16 outH, u32 camera,
                         u32 mapSet, u32 padMode, u16 padColumns, const u16 rect[4], u32 rebuildMap,
                         u32 rebuildLut, u32 planes, RowsAlongside alongside, bool* ranAlongside);

}  // namespace rq
