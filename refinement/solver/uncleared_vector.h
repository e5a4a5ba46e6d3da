// The storage of the solver's matrices: it grows and is copied like any vector, but its memory is
// that of a `Buffer`.
#pragma once

#include <new>
#include <vector>

#include "base/buffer.h"

namespace rq {

template <typename T>
struct UnclearedAllocator {
  using value_type = T;

  UnclearedAllocator() = default;
  template <typename Other>
  UnclearedAllocator(const UnclearedAllocator<Other>&) {}
  bool operator==(const UnclearedAllocator&) const = default;

  T* allocate(size_t count) { return static_cast<T*>(AllocateBytes(count * sizeof(T))); }
  void deallocate(T* values, size_t count) noexcept { FreeBytes(values, count * sizeof(T)); }
  void construct(T* place) noexcept { ::new (place) T; }
};

/// The elements that `resize` adds are uninitialised.
template <typename T>
using UnclearedVector = std::vector<T, UnclearedAllocator<T>>;

}  // namespace rq
