/*
 * Puts the buffers a caller passes into the shared registry, reports the bytes one camera's tables
 * need, and copies out the version. The size query must come before a work buffer is registered,
 * since it is refused afterwards.
 */
#include "rectification/variants/buffer_forms.h"

#include <algorithm>
#include <utility>

#include "rectification/record_camera.h"

namespace rq {

u32 Rect_BuffersSet(u8* work, u8* map) {
  if (!work || !map) return kRectErrNull;
  Rect_WorkBufferSet(work);
  return Rect_MapBufferSet(map);
}

u32 Rect_ExtraBufferSet(u8* buffer) {
  if (!buffer) return kRectErrNull;
  RectRegistry().extraBuffer = buffer;
  return 0;
}

u32 Rect_CameraWorkSize(u32* size, u32 camera, u32 D) {
  const RectMapRegistry& registry = RectRegistry();
  if (registry.workBuffer) return kRectErrNull;
  if (!IsCamera(camera)) return kRectErrBadArgument;
  const size_t bytes = registry.WorkAreaBytes(camera, camera == kCamera1 ? D : 0);
  // The sum is made in `size_t`; one above 4294967295 is refused here instead of being cut down to
  // fit `*size`.
  if (!std::in_range<u32>(bytes)) return kRectErrBadSize;
  *size = static_cast<u32>(bytes);
  return bytes == 0 ? kRectErrZeroSize : 0;
}

u32 Rect_Version_Get(char* buffer, i32 length) {
  // The array is zero after the literal, so copying its full length also writes the terminator and
  // the zero tail.
  static constexpr char kVersion[kRectVersionBytes] = "0.40";
  if (!buffer || length < kRectVersionBytes) return kRectErrVersionBuf;
  std::copy_n(kVersion, kRectVersionBytes, buffer);
  return 0;
}

}  // namespace rq
