#include "base/buffer.h"

#include "base/parallel.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <mutex>
#include <utility>

namespace rq {
namespace {

constexpr std::align_val_t kCacheLine{64};

/// Smaller blocks mostly reuse pages that the heap already has.
constexpr size_t kLargeBytesMin = size_t{64} << 10;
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

/// The large blocks that scopes of `BlockReuse` keep, and those of them that are lent out again.
class KeptBlocks {
 public:
  /// A kept block of exactly `bytes`, or null.
  void* Lend(size_t bytes) {
    const std::lock_guard lock(mutex_);
    if (!open_) return nullptr;
    for (Kept& kept : blocks_) {
      if (kept.block && !kept.lent && kept.bytes == bytes) {
        kept.lent = kept.taken = true;
        return kept.block;
      }
    }
    return nullptr;
  }

  /// Whether the store takes `block` back, or in where `mayAdd`; otherwise the caller frees it.
  bool Keep(void* block, size_t bytes, bool mayAdd) {
    const std::lock_guard lock(mutex_);
    Kept* vacant = nullptr;
    for (Kept& kept : blocks_) {
      if (kept.block == block) {
        if (open_) {
          kept.lent = false;
          return true;
        }
        kept = {};
        return false;
      }
      if (!kept.block && !vacant) vacant = &kept;
    }
    if (!open_ || !mayAdd || !vacant) return false;
    *vacant = {.block = block, .bytes = bytes, .taken = true, .added = true};
    return true;
  }

  /// Begins a scope, unless one is open.
  bool Open() {
    const std::lock_guard lock(mutex_);
    return !std::exchange(open_, true);
  }

  /// Ends the scope: one that completed keeps what it took, one that did not what it found.
  void Close(bool complete) {
    const std::lock_guard lock(mutex_);
    open_ = false;
    Drop([complete](const Kept& kept) { return complete ? !kept.taken : kept.added; });
    for (Kept& kept : blocks_) kept.taken = kept.added = false;
  }

  void DropAll() {
    const std::lock_guard lock(mutex_);
    Drop([](const Kept&) { return true; });
  }

 private:
  struct Kept {
    void* block = nullptr;
    size_t bytes = 0;
    bool lent = false;   ///< in use
    bool taken = false;  ///< lent or kept in this scope
    bool added = false;  ///< kept in this scope for the first time
  };

  /// Frees the blocks that are not in use and that `unwanted` picks.
  template <typename Unwanted>
  void Drop(const Unwanted& unwanted) {
    for (Kept& kept : blocks_) {
      if (kept.block && !kept.lent && unwanted(kept)) {
        ::operator delete(kept.block, kCacheLine);
        kept = {};
      }
    }
  }

  static constexpr int kBlocksMax = 128;

  std::mutex mutex_;
  bool open_ = false;
  std::array<Kept, kBlocksMax> blocks_{};
};

constinit KeptBlocks keptBlocks;
thread_local bool opensScopes = false;

/// Only the thread that opened the scope takes and adds kept blocks, and only outside its loops, so
/// that what is kept does not depend on how the threads met. Any thread may give one back.
bool MayKeep() { return opensScopes && !InParallelLoop(); }

}  // namespace

void* AllocateBytes(size_t bytes) {
  if (bytes >= kLargeBytesMin && MayKeep()) {
    if (void* kept = keptBlocks.Lend(bytes)) return kept;
  }
  void* block = ::operator new(bytes, kCacheLine);
  if (bytes >= kLargeBytesMin) SparePageFaults(static_cast<char*>(block), bytes);
  return block;
}

void FreeBytes(void* block, size_t bytes) noexcept {
  if (bytes >= kLargeBytesMin && keptBlocks.Keep(block, bytes, MayKeep())) return;
  ::operator delete(block, kCacheLine);
}

BlockReuse::BlockReuse() : outermost_(keptBlocks.Open()) {
  if (outermost_) opensScopes = true;
}

BlockReuse::~BlockReuse() {
  if (!outermost_) return;
  keptBlocks.Close(complete_);
  opensScopes = false;
}

void BlockReuse::Complete() noexcept { complete_ = true; }

void FreeKeptBlocks() noexcept { keptBlocks.DropAll(); }

}  // namespace rq
