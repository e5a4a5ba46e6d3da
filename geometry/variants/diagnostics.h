// The versions of the numeric library, and a test of whether memory can be read.
#pragma once

namespace rq {

inline constexpr int kGeometryVersionBytes = 16;

/// Copies the version of the matrix part, or of the camera geometry, padded with zeros to
/// `kGeometryVersionBytes`. Returns false and writes nothing when `buf` is null or shorter.
bool Mat_Version_Get(char* buf, int len);
bool Geo_Version_Get(char* buf, int len);

/// 1 when the byte at `address` can be read, 0 when not, -1 when it cannot be tried.
/// For debugging only: while it runs it handles SIGSEGV for the whole process, so no other thread
/// may probe or fault.
int Mat_ProbeReadable(const void* address);

}  // namespace rq
