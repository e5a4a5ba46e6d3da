/*
 * Converts calibration records between two forms. Principal points refer to a reference resolution
 * in the 464-byte form and to the camera's own image in the 512-byte form, so `Expand` scales them
 * by image height over reference height and `Compact` by the inverse. `ToWorkingForm` chooses the
 * reference size before it calls `Rect_Record464To512`. The smaller form has no count of
 * distortion pairs: trailing zeros mark the end of its table.
 */
#include "rectification/conversion.h"

#include <algorithm>
#include <cmath>

#include "rectification/record_camera.h"

namespace rq {
namespace {

constexpr f64 kLeast4To3Aspect = 0.74;
constexpr f64 kWholePixelRounding = 0.125;

/// The slots up to the last one that is not 0.
int UsedSlots(const DistortionColumn& column) {
  // Counting from the end keeps zeros inside the table: {0, 0.5, 0, 1.2, 0, ...} has 4 used slots.
  int count = kDistortionSlots;
  while (count > 0 && column[count - 1] == 0) --count;
  return count;
}

int UsedPairs(const CalibCamera464& camera) {
  // The longer column decides, so a last height whose distortion is 0 still counts as a pair.
  return std::max(UsedSlots(camera.distortionHeights), UsedSlots(camera.distortionPercent));
}

template <typename To, typename From>
void CopyMatrices(To& to, const From& from) {
  to.rectHomography = from.rectHomography;
  to.projection = from.projection;
}

/// Copies the other fields that mean the same in both forms.
template <typename To, typename From>
void CopyOptics(To& to, const From& from) {
  to.imageWidth = from.imageWidth;
  to.imageHeight = from.imageHeight;
  to.sensorWidth = from.sensorWidth;
  to.sensorHeight = from.sensorHeight;
  to.pixelPitch = from.pixelPitch;
  to.vcmSlope = from.vcmSlope;
  to.vcmInfinity = from.vcmInfinity;
  to.focalLength = from.focalLength;
  to.objectDistance = from.objectDistance;
  to.distortionHeights = from.distortionHeights;
  to.distortionPercent = from.distortionPercent;
}

void Expand(CalibCamera512& out, const CalibCamera464& in, u16 refWidth, u16 refHeight,
            f32 imagePerReference) {
  const auto principal = [&](f64 coordinate) {
    // The value stays in sixteenths, and the half makes truncation round to nearest. The height
    // ratio serves x as well as y: at 540 rows for 1080, 15360 becomes 7680.
    return StoredPrincipal(std::fma(f64{imagePerReference}, coordinate, 0.5));
  };
  CopyOptics(out, in);
  out.refWidth = refWidth;
  out.refHeight = refHeight;
  out.distortionCount = UsedPairs(in);
  out.principalX16 = principal(in.principalX16);
  out.principalY16 = principal(in.principalY16);
}

CalibCamera464 Compact(const CalibCamera512& in) {
  const f32 referencePerImage = static_cast<f32>(in.refHeight) / in.imageHeight;
  const auto principal = [&](u16 coordinate) {
    const f32 pixels = static_cast<f32>(FromSixteenths(coordinate)) * referencePerImage;
    // The small addend lets a value just below a whole pixel reach it: 7679 sixteenths at a ratio
    // of 2 are 959.875 pixels, which become 960 and are stored as 15360.
    return static_cast<i16>(i64{SaturateCast<i32>(pixels + kWholePixelRounding)} * kPrincipalScale);
  };
  CalibCamera464 out{};
  CopyMatrices(out, in);
  CopyOptics(out, in);
  // A percentage beyond the last height would make `UsedPairs` find a longer table when the record
  // is read again.
  std::fill(out.distortionPercent.begin() + UsedSlots(in.distortionHeights),
            out.distortionPercent.end(), 0);
  out.principalX16 = principal(in.principalX16);
  out.principalY16 = principal(in.principalY16);
  return out;
}

bool IsLandscape(const CalibCamera464& camera) { return camera.imageHeight < camera.imageWidth; }

}  // namespace

u32 Rect_Record464To512(CalibRecord512* out, const CalibRecord464* in, u16 refWidth1,
                        u16 refHeight1, u16 refWidth2, u16 refHeight2) {
  if (!out) return kConvErrNullOut;
  out->cameraCount = 2;
  out->mainOrientation = kOrientationUpright;
  out->camera1Orientation = kOrientationHalfTurn;
  out->camera2Orientation = kOrientationUpright;
  CopyMatrices(out->camera1, in->camera1);
  CopyMatrices(out->camera2, in->camera2);
  if (UsedPairs(in->camera1) == 0 || UsedPairs(in->camera2) == 0) return kConvErrNoTable;

  const auto imagePerReference = [&](f32 imageHeight, u16 refHeight) {
    // One missing height is enough to put both cameras on the assumed size, which follows camera
    // 1's orientation. A landscape image of 720 rows then gets 720/1080, a portrait one of 960
    // rows 960/1920.
    if (refHeight1 != 0 && refHeight2 != 0) return imageHeight / refHeight;
    const u16 assumed = IsLandscape(in->camera1) ? kReferenceShortSide16To9 : kReferenceLongSide;
    return imageHeight * (1.0f / assumed);
  };
  Expand(out->camera1, in->camera1, refWidth1, refHeight1,
         imagePerReference(in->camera1.imageHeight, refHeight1));
  Expand(out->camera2, in->camera2, refWidth2, refHeight2,
         imagePerReference(in->camera2.imageHeight, refHeight2));
  return kConvOk;
}

u32 Rect_Record512To464(CalibRecord464* out, const CalibRecord512* in) {
  if (!out) return kConvErrNullOut;
  *out = {Compact(in->camera1), Compact(in->camera2)};
  return kConvOk;
}

u32 ToWorkingForm(CalibRecord512* out, const CalibRecord464& in) {
  const CalibCamera464& camera = in.camera1;
  const f32 aspect = static_cast<f32>(std::min(camera.imageWidth, camera.imageHeight)) /
                     std::max(camera.imageWidth, camera.imageHeight);
  // The limit lies just under 3/4. A 4000 x 3000 image has aspect 0.75 and gets 1920 x 1440,
  // whereas 3:2, at about 0.67, falls to 1920 x 1080.
  const u16 shortSide =
      aspect > kLeast4To3Aspect ? kReferenceShortSide4To3 : kReferenceShortSide16To9;
  const u16 width = IsLandscape(camera) ? kReferenceLongSide : shortSide;
  const u16 height = IsLandscape(camera) ? shortSide : kReferenceLongSide;
  return Rect_Record464To512(out, &in, width, height, width, height);
}

}  // namespace rq
