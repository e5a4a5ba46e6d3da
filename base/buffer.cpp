#include "base/buffer.h"

namespace rq {
namespace {

constexpr std::align_val_t kCacheLine{64};

}  // namespace

void* AllocateBytes(size_t bytes) { return ::operator new(bytes, kCacheLine); }

void FreeBytes(void* bytes) noexcept { ::operator delete(bytes, kCacheLine); }

}  // namespace rq
