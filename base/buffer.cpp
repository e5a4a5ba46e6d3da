#include "base/buffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

namespace rq {
namespace {

constexpr std::align_val_t kCacheLine{64};

/// Smaller blocks mostly reuse pages that the heap already has.
constexpr size_t kAdvisedBytesMin = size_t{64} << 10;
constexpr size_t kHugePageBytes = size_t{2} << 20;

/// MADV_POPULATE_WRITE, which older headers lack. Kernels before 5.14 refuse it.
constexpr int kPopulateForWriting = 23;

/// The whole units of `unit` bytes inside a block.
struct Aligned {
  Aligned(char* block, size_t bytes, size_t unit)
      : begin(block + std::min(-reinterpret_cast<std::uintptr_t>(block) % unit, bytes)),
        end(begin + (block + bytes - begin) / unit * unit) {}

  char* begin;
  char* end;
};

/// A fault for every fresh page costs more than most stages spend on its contents. So the middle of
/// a block is offered to huge pages, and the rest is mapped in one go. Both are only hints.
void SparePageFaults(char* block, size_t bytes) {
  const auto advise = [](char* begin, char* end, int advice) {
    if (begin < end) madvise(begin, end - begin, advice);
  };
  const Aligned pages(block, bytes, sysconf(_SC_PAGESIZE));
  const Aligned huge(pages.begin, pages.end - pages.begin, kHugePageBytes);
  advise(huge.begin, huge.end, MADV_HUGEPAGE);
  advise(pages.begin, huge.begin, kPopulateForWriting);
  advise(huge.end, pages.end, kPopulateForWriting);
}

}  // namespace

void* AllocateBytes(size_t bytes) {
  void* block = ::operator new(bytes, kCacheLine);
  if (bytes >= kAdvisedBytesMin) SparePageFaults(static_cast<char*>(block), bytes);
  return block;
}

void FreeBytes(void* bytes) noexcept { ::operator delete(bytes, kCacheLine); }

}  // namespace rq
