// Short names for the fixed-width number types.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rq {

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;
using u64 = std::uint64_t;
using i8 = std::int8_t;
using i16 = std::int16_t;
using i32 = std::int32_t;
using i64 = std::int64_t;
using f32 = float;
using f64 = double;
using std::ptrdiff_t;
using std::size_t;

/// The number of samples of a packed plane, computed so that it cannot wrap.
constexpr size_t Area(size_t width, size_t height) { return width * height; }

}  // namespace rq
