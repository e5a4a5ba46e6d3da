// Scratch memory that is not cleared.
#pragma once

#include <limits>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "base/types.h"

namespace rq {

/// Uninitialised bytes that start on a cache line. Throws `std::bad_alloc`.
void* AllocateBytes(size_t bytes);
/// Gives back a block of `AllocateBytes`, with the size that it was asked for.
void FreeBytes(void* block, size_t bytes) noexcept;

/// Fresh memory costs a page fault and a clearing for every page, more than most stages spend on
/// what they write there. So while a `BlockReuse` lives, large blocks that are given back are kept,
/// and a request for the same number of bytes takes one of them, with what it held. Scopes made
/// while another lives do nothing.
class BlockReuse {
 public:
  BlockReuse();
  BlockReuse(const BlockReuse&) = delete;
  BlockReuse& operator=(const BlockReuse&) = delete;
  /// A scope that ends without `Complete` frees the blocks that came to be kept in it, so that
  /// memory is as it was before it.
  ~BlockReuse();

  /// Says that the scope's work is done: when it ends, the kept blocks that it did not take are
  /// freed, and the others stay for the next scope.
  void Complete() noexcept;

 private:
  bool outermost_;
  bool complete_ = false;
};

/// Frees every kept block that is not in use.
void FreeKeptBlocks() noexcept;

/// An owned array of plain values that start uninitialised: `std::vector` without the cost of
/// clearing what is about to be overwritten. Construction throws `std::bad_alloc`.
template <typename T>
class Buffer {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  Buffer() = default;
  explicit Buffer(size_t size) : data_(Allocate(size)), size_(size) {}
  Buffer(Buffer&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}
  Buffer& operator=(Buffer&& other) noexcept {
    if (this != &other) {
      Free();
      data_ = std::exchange(other.data_, nullptr);
      size_ = std::exchange(other.size_, 0);
    }
    return *this;
  }
  ~Buffer() { Free(); }

  /// A buffer that holds the `size` values at `source`.
  static Buffer CopyOf(const T* source, size_t size) {
    Buffer copy(size);
    std::uninitialized_copy_n(source, size, copy.data());
    return copy;
  }

  size_t size() const { return size_; }
  T* data() { return data_; }
  const T* data() const { return data_; }
  T* begin() { return data(); }
  const T* begin() const { return data(); }
  T* end() { return data() + size_; }
  const T* end() const { return data() + size_; }
  T& operator[](size_t index) { return data()[index]; }
  const T& operator[](size_t index) const { return data()[index]; }

 private:
  void Free() noexcept {
    if (data_) FreeBytes(data_, size_ * sizeof(T));
  }

  static T* Allocate(size_t size) {
    if (size > std::numeric_limits<ptrdiff_t>::max() / sizeof(T)) throw std::bad_alloc();
    return static_cast<T*>(AllocateBytes(size * sizeof(T)));
  }

  T* data_ = nullptr;
  size_t size_ = 0;
};

}  // namespace rq
