/*
 * Builds the calibration of a synthetic module as bytes, in each form of `CalibrationForm`. Both
 * cameras' views at one focus distance give a `CalibRecord512`, and the 464 and 1488 records take
 * their fields from such records. `CalibrationBytes` then stores the result alone, as a blob of
 * several records or inside a module dump. In the 512 and 464 records camera 1 is the module's
 * second camera and camera 2 its main one. Bytes that nothing fills stay zero.
 */
#include "tests/support/calibration_forms.h"

#include <algorithm>
#include <cmath>

#include "base/arithmetic.h"
#include "calibration/module_dump.h"
#include "calibration/variants/check_words.h"

namespace rq::test {
namespace {

/// Both cameras as they stood for one record.
struct CalibratedViews {
  CameraView second;
  CameraView main;
};

// The module comes by value, so moving the wanted distance into slot 0 leaves the caller's module
// as it was. The shot names no lens code, and the views then stand at the distance in slot 0.
CalibratedViews ViewsAt(SyntheticModule module, int index, ImageSize size) {
  module.objectDistances[0] = module.objectDistances[index];
  const Shot shot = {.size = size, .lensCode = kVcmCodeNone};
  return {SecondView(module, shot), MainView(module, shot)};
}

/// A direction of the main camera's frame as a homogeneous pixel of a camera's undistorted grid.
SpacePoint ToGrid(const CameraView& view, const SpacePoint& direction) {
  const SpacePoint local = view.turn().Apply(direction);
  const ImagePoint focal = view.GridFocalLength();
  const ImagePoint centre = view.opticalCentre();
  // There is no division by `local.z`, which keeps the mapping linear, as `GridMatrix` needs. A
  // direction along the optical axis, (0, 0, 1) in the camera's own frame, gives (centre.x,
  // centre.y, 1), the optical centre.
  return {focal.x * local.x + centre.x * local.z, focal.y * local.y + centre.y * local.z, local.z};
}

/// The row-major matrix that sends each unit vector through one of `directions` into the grid.
template <size_t kColumns>
std::array<f32, 3 * kColumns> GridMatrix(const CameraView& view,
                                         const std::array<SpacePoint, kColumns>& directions) {
  std::array<f32, 3 * kColumns> matrix;
  for (size_t i = 0; i < kColumns; ++i) {
    // A linear mapping is fixed by where it sends the unit vectors, so the image of direction i is
    // simply column i.
    const SpacePoint column = ToGrid(view, directions[i]);
    matrix[i] = column.x;
    matrix[kColumns + i] = column.y;
    matrix[2 * kColumns + i] = column.z;
  }
  return matrix;
}

// The first three columns are the axes of the world, the fourth its origin as seen from the
// camera. The camera's position is subtracted here because `ToGrid` only turns and scales.
std::array<f32, 12> Projection(const CameraView& view) {
  const SpacePoint origin = SpacePoint{0, 0, kWorldOriginDepth} - view.position();
  return GridMatrix<4>(view, {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, origin}});
}

/// From the main camera's grid to the second's, for points at infinity.
std::array<f32, 9> Homography(const CalibratedViews& views) {
  const ImagePoint focal = views.main.GridFocalLength();
  const ImagePoint centre = views.main.opticalCentre();
  // The ray through pixel (0, 0). Adding u times the first column and v times the second gives ((u
  // - centre.x) / focal.x, (v - centre.y) / focal.y, 1), the ray through pixel (u, v). The
  // positions of the cameras play no part, hence the limit to points at infinity.
  const SpacePoint topLeft = {-centre.x / focal.x, -centre.y / focal.y, 1};
  return GridMatrix<3>(views.second, {{{1 / focal.x, 0, 0}, {0, 1 / focal.y, 0}, topLeft}});
}

// Rounds to the nearest step. At 16 steps a pixel, a centre at 960 becomes 15360, and an `i16` can
// hold centres just short of 2048 pixels.
i16 ToSixteenths(f64 pixels) { return static_cast<i16>(std::lround(pixels * kPrincipalScale)); }

DistortionTable TableOf(const SyntheticModule& module, const SyntheticLens& lens) {
  constexpr int kSlotsToCorner = 19;  // the table reaches a little beyond the corners
  const f64 corner = CornerHeight(module);
  DistortionTable table{};
  table.distortionCount = kDistortionSlots;
  for (int i = 0; i < kDistortionSlots; ++i) {
    // Slots are evenly spaced from the centre of the image, with slot 19 at the corner.
    table.distortionHeights[i] = std::lround(corner * i / kSlotsToCorner / kDistortionUnit);
    // The height is read back from its rounded form, so the percentage belongs to the height that
    // is really stored. It grows with the square of the height: halfway to the corner it is a
    // quarter of `lens.distortion`.
    const f64 height = table.distortionHeights[i] * kDistortionUnit;
    table.distortionPercent[i] =
        std::lround(lens.distortion * Square(height / corner) / kDistortionUnit);
  }
  return table;
}

CalibCamera512 Camera512(const SyntheticModule& module, const SyntheticLens& lens,
                         f64 objectDistance, const CameraView& view) {
  CalibCamera512 camera{};
  // The identity stays for the main camera; `Record512Of` replaces it for the second.
  camera.rectHomography = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  camera.projection = Projection(view);
  // The principal point below is in pixels of this same size, so size and centre must come from
  // one view.
  camera.refWidth = camera.imageWidth = view.size().width;
  camera.refHeight = camera.imageHeight = view.size().height;
  camera.sensorWidth = module.sensor.width;
  camera.sensorHeight = module.sensor.height;
  camera.pixelPitch = module.pixelPitch;
  camera.vcmSlope = lens.vcmSlope;
  camera.vcmInfinity = lens.vcmInfinity;
  camera.focalLength = lens.focalLength;
  camera.objectDistance = objectDistance;
  camera.principalX16 = ToSixteenths(view.opticalCentre().x);
  camera.principalY16 = ToSixteenths(view.opticalCentre().y);
  const DistortionTable table = TableOf(module, lens);
  camera.distortionCount = table.distortionCount;
  camera.distortionHeights = table.distortionHeights;
  camera.distortionPercent = table.distortionPercent;
  return camera;
}

/// Copies the fields that every form keeps once per camera.
template <typename Camera>
Camera SharedFieldsOf(const CalibCamera512& source) {
  // Fields left out here stay zero until the caller fills them, because the forms differ in them:
  // the principal point may refer to another size, and distances and percentages may be kept per
  // focus distance.
  Camera camera{};
  camera.imageWidth = source.imageWidth;
  camera.imageHeight = source.imageHeight;
  camera.sensorWidth = source.sensorWidth;
  camera.sensorHeight = source.sensorHeight;
  camera.pixelPitch = source.pixelPitch;
  camera.vcmSlope = source.vcmSlope;
  camera.vcmInfinity = source.vcmInfinity;
  camera.focalLength = source.focalLength;
  camera.distortionHeights = source.distortionHeights;
  return camera;
}

CalibCamera464 Camera464(const CalibCamera512& source, const CameraView& referenceView) {
  auto camera = SharedFieldsOf<CalibCamera464>(source);
  camera.rectHomography = source.rectHomography;
  camera.projection = source.projection;
  camera.objectDistance = source.objectDistance;
  camera.distortionPercent = source.distortionPercent;
  // The projection stays that of the calibration size, but the principal point is given for the
  // reference view that `Record464Of` sets up.
  camera.principalX16 = ToSixteenths(referenceView.opticalCentre().x);
  camera.principalY16 = ToSixteenths(referenceView.opticalCentre().y);
  return camera;
}

// Fills one half of the record for the camera that `which` picks out of a `CalibRecord512`. Sizes,
// lens data and the principal point come from focus distance 0 and serve for all distances, while
// matrices, object distance and distortion are taken from the record of each distance. The other
// layout set stays zero.
CalibCamera1488 Camera1488(const SyntheticModule& module, CalibCamera512 CalibRecord512::*which,
                           int layoutSet) {
  const CalibCamera512 first = Record512Of(module).*which;
  auto half = SharedFieldsOf<CalibCamera1488>(first);
  half.orientation = kOrientationUpright;
  half.distortionCount = first.distortionCount;
  half.refWidth = first.refWidth;
  half.refHeight = first.refHeight;
  half.principal[layoutSet] = {first.principalX16, first.principalY16};
  for (int k = 0; k < kFocusDistances; ++k) {
    const CalibCamera512 camera = Record512Of(module, k).*which;
    CalibCamera1488::Matrices matrices;
    std::copy(camera.rectHomography.begin(), camera.rectHomography.end(), matrices.rectHomography);
    std::copy(camera.projection.begin(), camera.projection.end(), matrices.projection);
    half.matrices[layoutSet][k] = matrices;
    half.objectDistance[k] = camera.objectDistance;
    half.distortionPercent[k] = camera.distortionPercent;
  }
  return half;
}

/// A record followed by zeros.
template <typename Record>
std::vector<u8> Single(const Record& record, u32 size) {
  // `size` must be at least the length of the stored record.
  std::vector<u8> bytes(size);
  StoreRecord(bytes.data(), record);
  return bytes;
}

/// As many records as fit into `size` bytes, followed by zeros.
template <typename Record>
std::vector<u8> Blob(const SyntheticModule& module, Record (*recordOf)(const SyntheticModule&, int),
                     u32 size) {
  constexpr int kMmPerCm = 10;
  std::vector<u8> bytes(size);
  // The length of a blob with i + 1 records decides whether record i still fits; the length with i
  // records is also where its slot starts.
  for (u32 i = 0; BlobSize(sizeof(Record), i + 1) <= size; ++i) {
    // Once the focus distances run out, the records start again from distance 0.
    const Record record = recordOf(module, i % kFocusDistances);
    // The prefix holds the main camera's distance in cm in one byte: 1500 mm gives 150, while 3000
    // mm would be 300 and is held at 255.
    bytes[BlobSize(sizeof(Record), i) + kSlotPrefixOffset] =
        SaturateCast<u8>(record.camera2.objectDistance / kMmPerCm);
    StoreBlobRecord(bytes.data(), i, record);
  }
  return bytes;
}

/// A dump of the first kind that has these lengths.
std::vector<u8> TableDump(i32 dumpLength, const std::vector<u8>& block) {
  const auto fits = [&](const ModuleKind& kind) {
    return kind.dumpLength == dumpLength && kind.blockLength == std::ssize(block);
  };
  // The two lengths must belong to an entry of `kModuleKinds`, as the result of the search is used
  // at once.
  return DumpOfKind(*std::find_if(kModuleKinds.begin(), kModuleKinds.end(), fits), block);
}

void Satisfy(std::vector<u8>& dump, const ByteCheck& check) {
  // An unset check asks for nothing, so its offset must not be written to.
  if (check.value != kUnset) dump[check.offset] = check.value;
}

void WriteId(std::vector<u8>& dump, i32 highOffset, i32 lowOffset, i32 id) {
  // The high byte goes first, so 0x1234 is stored as 0x12 and 0x34. The two offsets are separate
  // because a kind need not keep the bytes side by side.
  dump[highOffset] = id >> 8;
  dump[lowOffset] = id & 0xFF;
}

}  // namespace

CalibRecord512 Record512Of(const SyntheticModule& module, int index) {
  const CalibratedViews views = ViewsAt(module, index, module.CalibrationSize());
  CalibRecord512 record{};
  record.cameraCount = kCameraCount;
  record.mainOrientation = kOrientationUpright;
  record.camera1Orientation = kOrientationUpright;
  record.camera2Orientation = kOrientationUpright;
  record.camera1 = Camera512(module, module.second, module.secondObjectDistance, views.second);
  // Must follow `Camera512`, which leaves an identity here. This one leads from the main camera's
  // grid to the second's.
  record.camera1.rectHomography = Homography(views);
  record.camera2 = Camera512(module, module.main, module.objectDistances[index], views.main);
  // Has to stay the last step: the check words are made from the record's contents, and a field
  // changed afterwards would no longer match them.
  Cal_Record512_Seal(&record);
  return record;
}

CalibRecord464 Record464Of(const SyntheticModule& module, int index) {
  constexpr int kReferenceLongSide = 1920;
  const int longSide = std::max(module.sensor.width, module.sensor.height);
  // Scales the sensor's format to a long side of 1920: 4000 by 3000 becomes 1920 by 1440.
  // Multiplying before dividing keeps the integer division from losing the ratio.
  const CalibratedViews reference = ViewsAt(module, index,
                                            {module.sensor.width * kReferenceLongSide / longSide,
                                             module.sensor.height * kReferenceLongSide / longSide});
  const CalibRecord512 record = Record512Of(module, index);
  return {Camera464(record.camera1, reference.second), Camera464(record.camera2, reference.main)};
}

CalibRecord1488 Record1488Of(const SyntheticModule& module, int cameraLayout) {
  // Layouts 1 and 3 use set 0, layouts 2 and 4 set 1. The main camera goes into the half with the
  // same number, so for layout 4 it is in half 1 and the second camera in half 0.
  const int layoutSet = cameraLayout == 1 || cameraLayout == 3 ? 0 : 1;
  CalibRecord1488 record{};
  record.halves[layoutSet] = Camera1488(module, &CalibRecord512::camera2, layoutSet);
  record.halves[1 - layoutSet] = Camera1488(module, &CalibRecord512::camera1, layoutSet);
  for (int k = 0; k < kFocusDistances; ++k) {
    const CalibRecord512 derived = Record512Of(module, k);
    // These are the check words of the 512 record for the same distance, not sums over this
    // record.
    record.checkWords[layoutSet][k] = {derived.checkXor, derived.checkSum};
  }
  return record;
}

std::vector<u8> CalibrationBytes(const SyntheticModule& module, CalibrationForm form,
                                 int cameraLayout) {
  using enum CalibrationForm;
  // A dump form first builds its module block through this call and then wraps it.
  const auto as = [&](CalibrationForm inner) {
    return CalibrationBytes(module, inner, cameraLayout);
  };
  switch (form) {
    case kBlob512:
      return Blob(module, Record512Of, kBlob512Size);
    case kBlob464:
      return Blob(module, Record464Of, kBlob464Size);
    case kDoubleBlob464:
      return Blob(module, Record464Of, kDoubleBlob464Size);
    case kRecord464:
      return Single(Record464Of(module), kRecord464Size);
    case kPadded464:
      return Single(Record464Of(module), kPadded464Size);
    case kRecord512:
      return Single(Record512Of(module), kRecord512Size);
    case kPadded512:
      return Single(Record512Of(module), kPadded512Size);
    case kRecord1488:
      return Single(Record1488Of(module, cameraLayout), kRecord1488Size);
    case kModuleBlock512:
      return Blob(module, Record512Of, kModuleBlock512Size);
    case kModuleBlock1488:
      return Single(Record1488Of(module, cameraLayout), kModuleBlock1488Size);
    case kShortDump512:
      return TableDump(kShortDumpSize, as(kModuleBlock512));
    case kMediumDump1488:
      return TableDump(kMediumDumpSize, as(kModuleBlock1488));
    case kLongDump512:
      return TableDump(kLongDumpSize, as(kModuleBlock512));
    case kFixedDump512:
      return FixedLayoutDump(as(kModuleBlock512));
    case kFixedDump1488:
      return FixedLayoutDump(as(kModuleBlock1488));
  }
  // Reached only by a value that is not one of the enumerators.
  return {};
}

std::vector<u8> DumpOfKind(const ModuleKind& kind, const std::vector<u8>& block) {
  std::vector<u8> dump(kind.dumpLength);
  // The block must end within the dump. An empty one copies nothing and leaves just the id and the
  // checked bytes.
  std::copy(block.begin(), block.end(), dump.begin() + kind.blockOffset);
  WriteId(dump, kind.idHighOffset, kind.idLowOffset, kind.moduleId);
  // The id and the checked bytes are written after the block, so they hold even where one falls
  // inside it.
  for (const ByteCheck& check : {kind.checkA, kind.checkB, kind.checkC}) Satisfy(dump, check);
  return dump;
}

std::vector<u8> FixedLayoutDump(const std::vector<u8>& block) {
  // Only the length tells the two blocks apart; a block of any other length is marked as a 1488
  // one.
  const bool has512 = block.size() == kModuleBlock512Size;
  // Describing the fixed layout as one more `ModuleKind` lets `DumpOfKind` do the writing. Its id
  // takes two neighbouring bytes, the high one first.
  return DumpOfKind({.dumpLength = kMediumDumpSize,
                     .moduleId = FixedLayout::kId,
                     .idHighOffset = FixedLayout::kIdOffset,
                     .idLowOffset = FixedLayout::kIdOffset + 1,
                     .checkA = FixedLayout::kCheck,
                     .checkB = has512 ? FixedLayout::kHasBlock512 : FixedLayout::kHasBlock1488,
                     .checkC = {},
                     .blockOffset = FixedLayout::kBlockOffset},
                    block);
}

}  // namespace rq::test
