/*
 * Decides which part of the sensor the main image shows and what size the second camera's image
 * must have. `PlanCrop` first refuses shapes that the calibration cannot serve, then accepts sizes
 * that need no window, and otherwise cuts a centred band from the sensor's short side. The plan is
 * written on success alone.
 */
#include "engine/crop_window.h"

#include <algorithm>
#include <cstdlib>

#include "rqKRM2.h"

namespace rq {
namespace {

struct Aspect {
  i32 across;
  i32 down;

  /// By how many rows a size misses this aspect, in whole multiples of `across` columns.
  i32 Miss(i32 width, i32 height) const { return std::abs(width / across * down - height); }
  bool Fits(i32 width, i32 height) const { return Miss(width, height) <= 1; }
};

constexpr Aspect kLandscape43{4, 3};
constexpr Aspect kPortrait34{3, 4};
constexpr Aspect kLandscape169{16, 9};
constexpr Aspect kPortrait916{9, 16};

/// A 16:9 calibration never saw the rest of a 4:3 view.
bool ShowsMoreThanCalibrated(const CalibratedShape& shape, i32 width, i32 height) {
  const bool calibratedNarrow = kLandscape169.Fits(shape.imageWidth, shape.imageHeight) ||
                                kPortrait916.Fits(shape.imageWidth, shape.imageHeight);
  return calibratedNarrow && (kLandscape43.Fits(width, height) || kPortrait34.Fits(width, height));
}

bool NeedsWindow(const CalibratedShape& shape, i32 width, i32 height) {
  // A square size is treated as portrait.
  const Aspect whole = width > height ? kLandscape43 : kPortrait34;
  // A window is needed when the sensor is nearer to 4:3 than to 16:9 and the requested size is not
  // 4:3. On a tie there is none.
  const Aspect narrow = width > height ? kLandscape169 : kPortrait916;
  return whole.Miss(shape.sensorWidth, shape.sensorHeight) <
             narrow.Miss(shape.sensorWidth, shape.sensorHeight) &&
         !whole.Fits(width, height);
}

/// The even, centred part of the sensor's short side that an image shows.
struct Band {
  u16 offset;
  u16 extent;
};

std::optional<Band> CentredBand(i64 sensorLong, i64 sensorShort, i64 imageLong, i64 imageShort) {
  // A 4000x3000 sensor and a 1920x1080 image give 4000 * 1080 / 1920 = 2250 rows at offset 375. An
  // odd extent grows by one, and one larger than the sensor's short side gives no band.
  // `imageLong` must not be 0.
  i64 extent = sensorLong * imageShort / imageLong;
  extent += extent & 1;
  if (extent > sensorShort) return std::nullopt;
  return Band{static_cast<u16>((sensorShort - extent) / 2), static_cast<u16>(extent)};
}

}  // namespace

u32 PlanCrop(CropPlan* plan, const CalibratedShape& shape, i32 width, i32 height) {
  const bool landscape = width > height;
  const u16 sensorLong = landscape ? shape.sensorWidth : shape.sensorHeight;
  const u16 sensorShort = landscape ? shape.sensorHeight : shape.sensorWidth;
  // The second test refuses a sensor that lies the other way round from the image.
  if (ShowsMoreThanCalibrated(shape, width, height) || sensorLong < sensorShort) {
    return kCoreErrBadAspect;
  }
  if (!NeedsWindow(shape, width, height)) {
    *plan = {std::nullopt, width, height};
    return 0;
  }
  if (!shape.croppable) return kCoreErrCropUnsupported;

  const auto [imageShort, imageLong] = std::minmax(width, height);
  const std::optional<Band> band = CentredBand(sensorLong, sensorShort, imageLong, imageShort);
  if (!band) return kCoreErrCropOutside;

  // The second camera's image covers the whole 4:3 view, so a long side of 1920 gives a short side
  // of 1440.
  const i32 wholeShort = imageLong / kLandscape43.across * kLandscape43.down;
  *plan = landscape
              ? CropPlan{CropWindow{0, band->offset, sensorLong, band->extent}, width, wholeShort}
              : CropPlan{CropWindow{band->offset, 0, band->extent, sensorLong}, wholeShort, height};
  return 0;
}

}  // namespace rq
