/*
 * Lays three half-size views of a stereo result side by side and saves them as an RGB image. Each
 * view is a function from a sample's index to a colour, and one loop appends its bytes to row
 * strings that the views share, so the panels stand from left to right in the order of the calls.
 * The finished rows then go through an uncompressed zlib stream into PNG chunks.
 */
#include "examples/picture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <string>

#include "rqKRM2.h"

namespace {

using Rgb = std::array<double, 3>;

Rgb FromYCbCr(double y, double cb, double cr) {
  return {y + 1.402 * (cr - 128), y - 0.344 * (cb - 128) - 0.714 * (cr - 128),
          y + 1.772 * (cb - 128)};
}

/// From blue at 0 through green to red at 1.
Rgb Rainbow(double position) {
  // The values leave 0 to 255 and rely on the clamp in the panel loop: position 0.5 gives 127.5,
  // 382.5 and 127.5.
  const auto peak = [=](double at) { return 255 * (1.5 - std::abs(4 * position - at)); };
  return {peak(3), peak(2), peak(1)};
}

std::string BigEndian(uint32_t value) {
  return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

/// A PNG chunk: length, type, data and CRC-32.
std::string Chunk(const std::string& type, const std::string& data) {
  uint32_t crc = ~0u;
  for (const uint8_t byte : type + data) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (crc & 1 ? 0xEDB88320 : 0);
  }
  return BigEndian(data.size()) + type + data + BigEndian(~crc);
}

/// A zlib stream without compression: one stored block for each row, then the Adler-32 sum.
std::string Stored(const std::vector<std::string>& rows) {
  std::string stream = "\x78\x01";
  uint32_t low = 1, high = 0;
  for (const std::string& row : rows) {
    const size_t size = row.size();
    // The length has 16 bits, low byte first, and its complement follows, so a row may hold at
    // most 65535 bytes: 721 gives D1 02 2E FD.
    stream +=
        {char(&row == &rows.back()), char(size), char(size >> 8), char(~size), char(~size >> 8)};
    stream += row;
    for (const uint8_t byte : row) {
      low = (low + byte) % 65521;
      high = (high + low) % 65521;
    }
  }
  return stream + BigEndian(high << 16 | low);
}

/// Each row is a zero byte (no filter) and then the pixels' R, G and B.
bool WritePng(const char* path, const std::vector<std::string>& rows) {
  const std::string eightBitRgb = {8, 2, 0, 0, 0};
  std::ofstream file(path, std::ios::binary);
  // Integer division drops the row's zero byte, as in 721 / 3 = 240 pixels. The first row must
  // exist.
  file << "\x89PNG\r\n\x1A\n"
       << Chunk("IHDR", BigEndian(rows[0].size() / 3) + BigEndian(rows.size()) + eightBitRgb)
       << Chunk("IDAT", Stored(rows)) << Chunk("IEND", "");
  // Closing flushes the buffer, so a write that fails only then still makes the result false.
  file.close();
  return file.good();
}

}  // namespace

bool WritePicture(const char* path, int width, int height, const std::vector<uint8_t>& image,
                  const std::vector<uint16_t>& disparity, const std::vector<uint8_t>& confidence) {
  const size_t area = disparity.size();
  // Starting at 1 keeps the division below valid when no pixel has a disparity.
  double nearest = 1;
  for (const uint16_t value : disparity) {
    if (value != kDispNone) nearest = std::max<double>(nearest, value);
  }

  std::vector<std::string> rows(height / 2, std::string(1, '\0'));
  const auto addPanel = [&](const auto& colourAt) {
    for (int y = 0; y < height / 2; ++y) {
      for (int x = 0; x < width / 2; ++x) {
        // The index means row 2y and column 2x: at width 160, x = 3 and y = 2 give 646 = 4 * 160 +
        // 6.
        for (const double level : colourAt(2 * (y * width + x))) {
          rows[y] += static_cast<char>(std::lround(std::clamp(level, 0.0, 255.0)));
        }
      }
    }
  };
  addPanel([&](size_t i) { return FromYCbCr(image[i], image[area + i], image[2 * area + i]); });
  addPanel([&](size_t i) {
    return disparity[i] == kDispNone ? Rgb{} : Rainbow(disparity[i] / nearest);
  });
  addPanel([&](size_t i) { return FromYCbCr(confidence[i] * 255.0 / 7, 128, 128); });
  return WritePng(path, rows);
}
