// Arithmetic that C++ leaves undefined, defined as 64-bit Arm computes it, so that every processor
// gives the same integers.
#pragma once

#include <algorithm>
#include <concepts>
#include <limits>
#include <utility>

#include "base/types.h"

namespace rq {

/// Truncates toward zero and limits to the range of `To`; NaN gives 0.
template <std::integral To, std::floating_point From>
constexpr To SaturateCast(From value) {
  using Limits = std::numeric_limits<To>;
  if (value >= static_cast<From>(Limits::max())) return Limits::max();
  if (value > static_cast<From>(Limits::min())) return static_cast<To>(value);
  return value < 0 ? Limits::min() : To{0};
}

/// Limits an integer to the range of `To`.
template <std::integral To, std::integral From>
constexpr To SaturateCast(From value) {
  using Limits = std::numeric_limits<To>;
  if (std::cmp_less(value, Limits::min())) return Limits::min();
  if (std::cmp_greater(value, Limits::max())) return Limits::max();
  return static_cast<To>(value);
}

/// `value` rounded to single precision, for further work in double. Two casts will not do: GCC 12's
/// vectoriser drops them both when it pairs them with those of a neighbouring value.
inline f64 RoundedToSingle(f64 value) {
  const volatile f32 rounded = static_cast<f32>(value);
  return rounded;
}

/// The truncated quotient; 0 for a zero divisor, and the most negative value wraps when negated.
template <std::integral T>
constexpr T DivideOrZero(T dividend, T divisor) {
  if (divisor == 0) return 0;
  if constexpr (std::signed_integral<T>) {
    if (divisor == -1) return static_cast<T>(0 - static_cast<std::make_unsigned_t<T>>(dividend));
  }
  return static_cast<T>(dividend / divisor);
}

/// The quotient of two non-negative numbers, rounded up.
template <std::integral T>
constexpr T DivideRoundingUp(T dividend, T divisor) {
  return (dividend + divisor - 1) / divisor;
}

/// |a - b|, also for unsigned types.
template <typename T>
constexpr T AbsDiff(T a, T b) {
  return static_cast<T>(std::max(a, b) - std::min(a, b));
}

template <typename T>
constexpr T Square(T value) {
  return value * value;
}

}  // namespace rq
