// Calibration bytes laid out by hand, at offsets written as plain numbers.
#pragma once

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "calibration/reader.h"
#include "tests/support/random.h"

namespace rq::test {

using Bytes = std::vector<u8>;

inline Bytes Noise(size_t size, u32 seed = 1) { return Random(seed).Samples<u8>(size); }

inline Bytes Slice(const Bytes& bytes, size_t offset, size_t size) {
  return {bytes.begin() + offset, bytes.begin() + offset + size};
}

template <typename T>
void Put(Bytes& bytes, size_t offset, T value) {
  std::memcpy(&bytes.at(offset), &value, sizeof value);
}

inline void PutBigEndian(Bytes& bytes, size_t offset, int value) {
  bytes.at(offset) = value / 256;
  bytes.at(offset + 1) = value % 256;
}

inline void Paste(Bytes& bytes, size_t offset, const Bytes& part) {
  std::copy(part.begin(), part.end(), bytes.begin() + offset);
}

/// With a focal length of 4 mm, the lens travels 1, 1/2 and 1/4 mm for these distances. At 400
/// codes per mm from code 100, their codes are 500, 300 and 200.
inline constexpr std::array<f32, 3> kDistances = {20, 36, 68};

/// A container or module block of noise, but for sound headers and the main camera's focus.
inline Bytes Container(size_t size, size_t recordSize, std::array<f32, 3> distances = kDistances) {
  Bytes bytes = Noise(size);
  for (size_t k = 0, at = 7; at + recordSize <= size; ++k, at += recordSize + 2) {
    Put(bytes, at + (recordSize == 464 ? 328 : 348), FocusModel{400, 100, 4, distances[k % 3]});
    if (recordSize == 464) continue;
    Put(bytes, at, std::array<u16, 4>{2, 2, 1, 0});
    Put<i32>(bytes, at + 244, 2);
  }
  return bytes;
}

inline Bytes RecordIn(const Bytes& container, size_t recordSize, size_t index) {
  return Slice(container, 7 + index * (recordSize + 2), recordSize);
}

/// All that `Cal_RecordRead` gives. What it leaves alone stays `kUntouched`.
struct Reading {
  static constexpr u8 kUntouched = 0xEE;

  u32 code = 0;
  Bytes record = Bytes(512, kUntouched);
  u32 size = kUntouched;
  u32 type = kUntouched;
  u32 index = kUntouched;

  bool operator==(const Reading&) const = default;
};

struct ReadRequest {
  i32 index = kChooseByLensCode;
  i32 lensCode = 0;
  u32 layoutIndex = 3;
  Bytes dump = {};
};

inline Reading Read(const Bytes& data, const ReadRequest& request = {}) {
  Reading r;
  r.code = Cal_RecordRead(r.record.data(), &r.size, &r.type, &r.index, data.data(), data.size(),
                          request.dump.data(), request.dump.size(), 0, request.layoutIndex,
                          request.lensCode, request.index);
  if (r.code == 0) r.record.resize(r.size);
  return r;
}

/// All that an extractor of dumps gives.
struct Extraction {
  u32 result = 0;
  i32 status = 0;
  Bytes block = {};

  bool operator==(const Extraction&) const = default;
};

template <typename Extractor>
Extraction ExtractWith(Extractor extract, const Bytes& dump) {
  Extraction e = {.block = Bytes(2080)};
  u32 length = 0;
  e.result = extract(dump.size(), dump.data(), &length, e.block.data(), &e.status);
  e.block.resize(length);
  return e;
}

}  // namespace rq::test
