// The three forms of a calibration record, byte for byte. Camera 2 is the main camera, camera 1 the
// second. Calibration bytes may be unaligned: copy them into these structs with `LoadRecord`.
#pragma once

#include <array>
#include <bit>
#include <cstring>
#include <type_traits>

#include "base/types.h"
#include "rqKRM2.h"  // kVcmCodeNone and the reader's result codes reach the host

namespace rq {

static_assert(std::endian::native == std::endian::little, "records are little-endian");

/// Result codes that only the operations in `variants/` can give.
enum : u32 {
  kCalErrVersionBuf = 0x6001,     ///< no room for the version text
  kCalErrDistanceOrder = 0x6009,  ///< the focus distances neither rise nor fall
  kCalErrDumpSize = 0x600D,       ///< a dump of a length that the store does not take
  kCalErrExtractSize = 0x600F,    ///< the dump holds another kind of block
  kCalErrNoAfData = 0x6014,       ///< no actuator data for the store's kind of module
};

/// A position of the focus actuator; `kVcmCodeNone` when none is known.
using VcmCode = i16;

/// How a camera is mounted.
enum OrientationCode : u16 {
  kOrientationHalfTurn = 1,
  kOrientationUpright = 2,
  kOrientationClockwise = 3,
  kOrientationCounterClockwise = 4,
};

/// The form that a record came from.
enum RecordType : u32 {
  kRecordType464 = 1,
  kRecordType512 = 3,
  kRecordType1488 = 4,  ///< a `CalibRecord512` derived from a `CalibRecord1488`
};

inline constexpr int kCameraCount = 2;

/// A module is calibrated at this many focus distances.
inline constexpr int kFocusDistances = 3;

/// The lens and its actuator at the moment of calibration.
struct FocusModel {
  f32 vcmSlope;        ///< actuator codes per mm of lens travel
  f32 vcmInfinity;     ///< the code that focuses at infinity
  f32 focalLength;     ///< mm
  f32 objectDistance;  ///< mm
};

inline constexpr int kDistortionSlots = 22;
using DistortionColumn = std::array<i16, kDistortionSlots>;

/// In the last slot of `distortionPercent`: the camera has no usable table.
inline constexpr i16 kNoDistortionTable = 99;

/// Turns stored heights into mm and stored distortions into percent.
inline constexpr f64 kDistortionUnit = 0.001;

/// Principal points are stored in 1/16 pixel.
inline constexpr int kPrincipalScale = 16;

/// Radial distortion against the distance from the optical centre.
struct DistortionTable {
  u16 distortionCount;                 ///< pairs in use
  DistortionColumn distortionHeights;  ///< 0.001 mm
  DistortionColumn distortionPercent;  ///< 0.001 percent
};

/// One camera of a `CalibRecord512`. Matrices are row-major.
struct CalibCamera512 {
  std::array<f32, 9> rectHomography;  ///< rectified pixel to undistorted camera pixel
  std::array<f32, 12> projection;     ///< point in space (cm) to undistorted camera pixel
  u16 refWidth;                       ///< the reference resolution; 0 x 0 for none
  u16 refHeight;
  u16 imageWidth;  ///< the image that the matrices and the principal point describe
  u16 imageHeight;
  u16 sensorWidth;
  u16 sensorHeight;
  f32 pixelPitch;  ///< mm per sensor pixel
  f32 vcmSlope;    ///< this and the next three: the `FocusModel`
  f32 vcmInfinity;
  f32 focalLength;
  f32 objectDistance;
  u16 principalX16;  ///< (0, 0) stands for the sensor's centre
  u16 principalY16;
  u16 distortionCount;  ///< this and the next two: the `DistortionTable`
  DistortionColumn distortionHeights;
  DistortionColumn distortionPercent;
  std::array<u8, 2> reserved;

  bool operator==(const CalibCamera512&) const = default;
};

/// Both cameras at one focus distance: the working form of every warp.
struct CalibRecord512 {
  u16 cameraCount;
  u16 mainOrientation;  ///< an `OrientationCode`, like the two cameras' own
  i32 camera1Orientation;
  CalibCamera512 camera1;
  std::array<u8, 24> reserved1;
  i32 camera2Orientation;
  CalibCamera512 camera2;
  std::array<u8, 48> reserved2;
  u16 checkXor;  ///< of the 16-bit words before it
  u16 checkSum;

  bool operator==(const CalibRecord512&) const = default;
};

/// One camera of a `CalibRecord464`. The fields mean what they do in `CalibCamera512`.
struct CalibCamera464 {
  std::array<f32, 9> rectHomography;
  std::array<f32, 12> projection;
  u16 imageWidth;
  u16 imageHeight;
  u16 sensorWidth;
  u16 sensorHeight;
  f32 pixelPitch;
  f32 vcmSlope;
  f32 vcmInfinity;
  f32 focalLength;
  f32 objectDistance;
  DistortionColumn distortionHeights;  ///< the table ends with its last pair other than (0, 0)
  std::array<u8, 16> reserved1;
  DistortionColumn distortionPercent;
  std::array<u8, 10> reserved2;
  i16 principalX16;  ///< at the reference resolution that the record is converted with
  i16 principalY16;
  std::array<u8, 2> reserved3;

  bool operator==(const CalibCamera464&) const = default;
};

/// Both cameras at one focus distance, without header or check words.
struct CalibRecord464 {
  CalibCamera464 camera1;
  CalibCamera464 camera2;

  bool operator==(const CalibRecord464&) const = default;
};

/// A `CalibRecord1488` is calibrated twice: with its first camera as the main one, and its second.
inline constexpr int kLayoutSets = 2;

/// The layout set of a layout index (the camera layout less 1), and the main camera's half.
constexpr int LayoutSetOf(u32 layoutIndex) { return layoutIndex == 0 || layoutIndex == 2 ? 0 : 1; }

#pragma pack(push, 2)
/// One camera of a `CalibRecord1488`. Its first six floats are not aligned: bind no reference or
/// pointer to them.
struct alignas(4) CalibCamera1488 {
  struct Principal {
    u16 principalX16;
    u16 principalY16;
  };
  struct Matrices {
    f32 rectHomography[9];
    f32 projection[12];
  };

  u16 orientation;
  f32 pixelPitch;
  f32 focalLength;
  f32 vcmSlope;
  f32 vcmInfinity;
  f32 objectDistance[kFocusDistances];
  u16 distortionCount;
  DistortionColumn distortionHeights;
  DistortionColumn distortionPercent[kFocusDistances];
  u16 sensorWidth;
  u16 sensorHeight;
  u16 refWidth;
  u16 refHeight;
  u16 imageWidth;
  u16 imageHeight;
  Principal principal[kLayoutSets];
  Matrices matrices[kLayoutSets][kFocusDistances];
};
#pragma pack(pop)

/// Both cameras at all three focus distances and in both layout sets. Only the reader sees this
/// form: it derives a `CalibRecord512` from it.
struct CalibRecord1488 {
  struct CheckWords {
    u16 checkXor;
    u16 checkSum;
  };

  CalibCamera1488 halves[kCameraCount];
  CheckWords checkWords[kLayoutSets][kFocusDistances];  ///< those of each derived record
};

static_assert(sizeof(CalibRecord512) == 512);
static_assert(offsetof(CalibRecord512, camera1) == 8);
static_assert(offsetof(CalibRecord512, camera2) == 248);
static_assert(offsetof(CalibRecord512, checkXor) == 508);
static_assert(offsetof(CalibCamera512, pixelPitch) == 96);
static_assert(offsetof(CalibCamera512, distortionPercent) == 166);
static_assert(sizeof(CalibRecord464) == 464);
static_assert(offsetof(CalibCamera464, distortionHeights) == 112);
static_assert(offsetof(CalibCamera464, distortionPercent) == 172);
static_assert(offsetof(CalibCamera464, principalX16) == 226);
static_assert(sizeof(CalibRecord1488) == 1488);
static_assert(offsetof(CalibCamera1488, pixelPitch) == 2);
static_assert(offsetof(CalibCamera1488, sensorWidth) == 208);
static_assert(offsetof(CalibCamera1488, matrices) == 228);
static_assert(offsetof(CalibRecord1488, checkWords) == 1464);

/// The record that starts at `bytes`, which need no alignment.
template <typename Record>
Record LoadRecord(const u8* bytes) {
  static_assert(std::is_trivial_v<Record>);
  Record record;
  std::memcpy(&record, bytes, sizeof record);
  return record;
}

/// Writes the `sizeof(Record)` bytes of a record.
template <typename Record>
void StoreRecord(u8* bytes, const Record& record) {
  static_assert(std::is_trivial_v<Record>);
  std::memcpy(bytes, &record, sizeof record);
}

/// The focus fields of a `CalibCamera512` or `CalibCamera464`.
template <typename Camera>
constexpr FocusModel FocusOf(const Camera& camera) {
  return {camera.vcmSlope, camera.vcmInfinity, camera.focalLength, camera.objectDistance};
}

}  // namespace rq
