// The linker sends this program's own calls of the C allocator to the wrappers here, and every form
// of operator new ends in them too.

#include "tests/support/fault_injection.h"

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

namespace rq::test {
namespace {

// A countdown that starts here stays above zero through any real number of calls, so no separate
// flag is needed for "do not fail".
constexpr i64 kNever = i64{1} << 62;

std::atomic<i64> allocationsUntilFailure = kNever;
std::atomic<i64> totalAllocations = 0;
std::atomic<i64> liveAllocations = 0;
std::atomic<i64> threadStartsLeft = kNever;

void* Allocate(size_t bytes, size_t alignment) {
  void* block = nullptr;
  // The count drops with each call: after `FailAllocationAfter(2)` the calls see 2, 1 and 0, and
  // the third fails. The count then runs on below zero, so later calls succeed again and the sign
  // records that the failure came.
  if (allocationsUntilFailure-- == 0 || posix_memalign(&block, alignment, bytes) != 0)
    return nullptr;
  ++totalAllocations;
  ++liveAllocations;
  return block;
}

void* AllocateOrThrow(size_t bytes, size_t alignment) {
  if (void* block = Allocate(bytes, alignment)) return block;
  throw std::bad_alloc();
}

}  // namespace

void FailAllocationAfter(i64 skipped) { allocationsUntilFailure = skipped; }
// Reads and disarms in one step. A count of 0 means that the failing call is still to come, so it
// gives false.
bool AllocationFailed() { return allocationsUntilFailure.exchange(kNever) < 0; }
i64 TotalAllocations() { return totalAllocations; }
i64 LiveAllocations() { return liveAllocations; }
void LimitThreadStarts(i64 count) { threadStartsLeft = count < 0 ? kNever : count; }

}  // namespace rq::test

using namespace rq::test;

extern "C" {

void __real_free(void* block);

void* __wrap_malloc(size_t bytes) { return Allocate(bytes, alignof(std::max_align_t)); }

void* __wrap_calloc(size_t count, size_t size) {
  void* block = __wrap_malloc(count * size);
  return block ? std::memset(block, 0, count * size) : nullptr;
}

void __wrap_free(void* block) {
  // Freeing null is legal and was never counted as a block, so it must not lower the count.
  if (block) --liveAllocations;
  __real_free(block);
}

// AddressSanitizer has to see every thread, through a pthread_create of its own.
[[gnu::weak]] decltype(pthread_create) __interceptor_pthread_create;

[[gnu::visibility("default")]] int pthread_create(pthread_t* thread,
                                                  const pthread_attr_t* attributes,
                                                  void* (*work)(void*), void* argument) noexcept {
  // After `LimitThreadStarts(1)` the first call sees 1 and passes, the next sees 0 and gets the
  // error as its return value, as pthread functions report it.
  if (threadStartsLeft-- <= 0) return EAGAIN;
  auto* start = __interceptor_pthread_create;
  // Without the sanitizer the weak symbol is null. `RTLD_NEXT` then looks past this definition,
  // which would otherwise call itself.
  if (!start) start = reinterpret_cast<decltype(start)>(dlsym(RTLD_NEXT, "pthread_create"));
  return start(thread, attributes, work, argument);
}

}  // extern "C"

void* operator new(size_t bytes) { return AllocateOrThrow(bytes, alignof(std::max_align_t)); }
void* operator new(size_t bytes, std::align_val_t alignment) {
  return AllocateOrThrow(bytes, static_cast<size_t>(alignment));
}
void* operator new(size_t bytes, const std::nothrow_t&) noexcept { return __wrap_malloc(bytes); }
// Blocks from `posix_memalign` go back through plain `free` at any alignment, so the deletes can
// ignore size and alignment.
void operator delete(void* block) noexcept { __wrap_free(block); }
void operator delete(void* block, size_t) noexcept { __wrap_free(block); }
void operator delete(void* block, std::align_val_t) noexcept { __wrap_free(block); }
void operator delete(void* block, size_t, std::align_val_t) noexcept { __wrap_free(block); }
