/*
 * Hands out fixed version strings and probes an address by reading it under a temporary SIGSEGV
 * handler. The probe installs the handler, marks a return point and reads one byte; a fault jumps
 * back to that point, and the previous handler is then restored.
 */
#include "geometry/variants/diagnostics.h"

#include <setjmp.h>
#include <signal.h>

#include <algorithm>
#include <array>

namespace rq {
namespace {

using VersionText = std::array<char, kGeometryVersionBytes>;

constexpr VersionText kMatrixVersion = {"2.02"};
constexpr VersionText kGeometryVersion = {"2.00"};

bool CopyVersion(char* buf, int len, const VersionText& version) {
  if (buf == nullptr || len < kGeometryVersionBytes) return false;
  std::copy(version.begin(), version.end(), buf);
  return true;
}

// Shared by the probe and its handler, so only one probe can be under way at a time.
sigjmp_buf beforeRead;

void LeaveRead(int /*signal*/) { siglongjmp(beforeRead, 1); }

/// The read is meant to fail, so the sanitizers are not asked about it.
__attribute__((no_sanitize("address", "undefined"))) bool TryRead(const void* address) {
  // Returns 0 when first called and 1 after the jump. The second argument saves the signal mask,
  // without which SIGSEGV would stay blocked after leaving the handler.
  if (sigsetjmp(beforeRead, 1) != 0) return false;
  [[maybe_unused]] const char byte = *static_cast<const volatile char*>(address);
  return true;
}

}  // namespace

bool Mat_Version_Get(char* buf, int len) { return CopyVersion(buf, len, kMatrixVersion); }

bool Geo_Version_Get(char* buf, int len) { return CopyVersion(buf, len, kGeometryVersion); }

int Mat_ProbeReadable(const void* address) {
  struct sigaction handler = {};
  struct sigaction previous = {};
  handler.sa_handler = LeaveRead;
  sigemptyset(&handler.sa_mask);
  if (sigaction(SIGSEGV, &handler, &previous) != 0) return -1;
  const bool readable = TryRead(address);
  sigaction(SIGSEGV, &previous, nullptr);
  return readable ? 1 : 0;
}

}  // namespace rq
