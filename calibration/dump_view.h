// Reading a camera module's memory dump without ever leaving it.
#pragma once

#include <algorithm>

#include "calibration/module_kinds.h"

namespace rq {

/// The bytes of a dump. A null dump is empty.
class DumpView {
 public:
  DumpView(const u8* bytes, u32 size) : bytes_(bytes), size_(bytes ? size : 0) {}

  i64 size() const { return size_; }

  bool Holds(i64 offset, i64 count) const {
    return offset >= 0 && count >= 0 && offset + count <= size_;
  }

  /// The bytes from `offset` on, which the dump must hold.
  const u8* At(i32 offset) const { return bytes_ + offset; }

  /// The byte at `offset`; 0 outside the dump.
  u8 Byte(i32 offset) const { return Holds(offset, 1) ? bytes_[offset] : 0; }

  u16 Word(i32 highOffset, i32 lowOffset) const { return Byte(highOffset) << 8 | Byte(lowOffset); }

  /// Dumps keep their numbers big-endian.
  u16 Word(i32 offset) const { return Word(offset, offset + 1); }

  /// Copies all `count` bytes, or none when the dump ends before they do.
  bool Copy(u8* out, i32 offset, i32 count) const {
    if (!Holds(offset, count)) return false;
    std::copy_n(At(offset), count, out);
    return true;
  }

  bool Passes(const ByteCheck& check) const {
    return Holds(check.offset, 1) && Byte(check.offset) == check.value;
  }

  bool PassesCheckC(const ModuleKind& kind) const {
    return kind.checkC.value == kUnset || Passes(kind.checkC);
  }

  /// Whether the id and the checks A and B are those of `kind`.
  bool HasSignature(const ModuleKind& kind) const {
    return Holds(kind.idHighOffset, 1) && Holds(kind.idLowOffset, 1) &&
           Word(kind.idHighOffset, kind.idLowOffset) == kind.moduleId && Passes(kind.checkA) &&
           Passes(kind.checkB);
  }

  bool Matches(const ModuleKind& kind) const {
    return size_ == kind.dumpLength && HasSignature(kind) && PassesCheckC(kind);
  }

 private:
  const u8* bytes_;
  i64 size_;
};

}  // namespace rq
