// What the fuzzers and the writer of their first inputs agree on, and the checks that they share.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#include "engine/core.h"
#include "tests/support/host.h"

namespace rq::fuzz {

/// Hands out a fuzzer's bytes from the front, and zeros when they are used up.
class Input {
 public:
  Input(const u8* data, size_t size) : rest_(data, size) {}

  template <typename T>
  T Take() {
    T value{};
    const size_t size = std::min(sizeof value, rest_.size());
    std::copy_n(rest_.begin(), size, reinterpret_cast<u8*>(&value));
    rest_ = rest_.subspan(size);
    return value;
  }

  template <typename Choices>
  const auto& Pick(const Choices& choices) {
    return choices[Take<u8>() % std::size(choices)];
  }

  std::span<const u8> Rest() const { return rest_; }

 private:
  std::span<const u8> rest_;
};

/// The calibration fuzzer's input is this, and then the calibration or the dump.
struct CalibrationHeader {
  u8 isDump;  ///< bit 0; with bit 1 the bytes are a dump beside a good calibration
  u8 size;    ///< in `kCalibrationSizes`
  u8 layout;
  u8 confidence;
  i16 lensCode;
  i16 secondLensCode;
};

/// The smallest sizes that give a map: plain, cropped, and both in portrait.
inline constexpr test::ImageSize kCalibrationSizes[] = {
    {160, 120}, {160, 90}, {120, 160}, {88, 160}};

inline void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "broken: %s\n", what);
  std::abort();
}

/// What a map holds before a call. No call can write this value.
inline constexpr u16 kUnwritten = 0x1ABC;

/// A run writes all of its map or, when it is refused, none; and values only when it succeeds.
inline void CheckRun(u32 code, const std::vector<u16>& map) {
  const bool refused = code == kEngErrNullArg || code == kEngErrBadFormat || code == kEngErrNotInit;
  const auto isRight = [&](u16 word) {
    if (code == 0) return (word & 0x1FFF) <= kDispNone;
    return word == (refused ? kUnwritten : u16{kDispNone});
  };
  Require(std::all_of(map.begin(), map.end(), isRight), "a run's map does not match its code");
}

/// The size of the second camera's image, while the engine is open.
inline test::ImageSize SecondImageSize() {
  u32 width = 0, height = 0;
  Eng_Camera1Size_Get(&width, &height);
  return {static_cast<int>(width), static_cast<int>(height)};
}

}  // namespace rq::fuzz
