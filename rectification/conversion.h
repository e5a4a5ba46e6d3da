// Between the 464-byte record and the 512-byte form that every warp works on.
#pragma once

#include "calibration/records.h"

namespace rq {

inline constexpr u32 kConvOk = 0xB000;
inline constexpr u32 kConvErrNullOut = 0xB114;
inline constexpr u32 kConvErrNoTable = 0xB115;  ///< a camera's table holds only zeros

/// The reference resolutions that the principal point of a 464-byte record may refer to.
inline constexpr u16 kReferenceLongSide = 1920;
inline constexpr u16 kReferenceShortSide4To3 = 1440;
inline constexpr u16 kReferenceShortSide16To9 = 1080;

/// Converts for the given reference size of each camera; a height of 0 stands for 16:9. Reserved
/// bytes and check words are not written. After `kConvErrNoTable` only the header and the matrices
/// are.
u32 Rect_Record464To512(CalibRecord512* out, const CalibRecord464* in, u16 refWidth1,
                        u16 refHeight1, u16 refWidth2, u16 refHeight2);

/// Converts back. Principal points become whole pixels of the reference size, and a table ends with
/// its last height other than 0.
u32 Rect_Record512To464(CalibRecord464* out, const CalibRecord512* in);

/// `Rect_Record464To512` for the reference size whose shape is nearest to camera 1's image.
u32 ToWorkingForm(CalibRecord512* out, const CalibRecord464& in);

/// Returns `operation(&converted)` for the working form of `record`, or the conversion's failure.
template <typename Operation>
u32 WithWorkingForm(const CalibRecord464& record, const Operation& operation) {
  CalibRecord512 converted{};
  const u32 code = ToWorkingForm(&converted, record);
  return code == kConvOk ? operation(&converted) : code;
}

}  // namespace rq
