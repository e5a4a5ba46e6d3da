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
void FreeBytes(void* bytes) noexcept;

/// An owned array of plain values that start uninitialised: `std::vector` without the cost of
/// clearing what is about to be overwritten. Construction throws `std::bad_alloc`.
template <typename T>
class Buffer {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  Buffer() = default;
  explicit Buffer(size_t size) : data_(Allocate(size)), size_(size) {}
  Buffer(Buffer&& other) noexcept
      : data_(std::move(other.data_)), size_(std::exchange(other.size_, 0)) {}
  Buffer& operator=(Buffer&& other) noexcept {
    data_ = std::move(other.data_);
    size_ = std::exchange(other.size_, 0);
    return *this;
  }

  /// A buffer that holds the `size` values at `source`.
  static Buffer CopyOf(const T* source, size_t size) {
    Buffer copy(size);
    std::uninitialized_copy_n(source, size, copy.data());
    return copy;
  }

  size_t size() const { return size_; }
  T* data() { return data_.get(); }
  const T* data() const { return data_.get(); }
  T* begin() { return data(); }
  const T* begin() const { return data(); }
  T* end() { return data() + size_; }
  const T* end() const { return data() + size_; }
  T& operator[](size_t index) { return data()[index]; }
  const T& operator[](size_t index) const { return data()[index]; }

 private:
  struct Free {
    void operator()(T* values) const noexcept { FreeBytes(values); }
  };

  static T* Allocate(size_t size) {
    if (size > std::numeric_limits<ptrdiff_t>::max() / sizeof(T)) throw std::bad_alloc();
    return static_cast<T*>(AllocateBytes(size * sizeof(T)));
  }

  std::unique_ptr<T, Free> data_;
  size_t size_ = 0;
};

}  // namespace rq
