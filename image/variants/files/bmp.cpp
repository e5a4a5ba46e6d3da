#include "image/variants/files/bmp.h"

#include <array>
#include <bit>
#include <cstdlib>
#include <span>
#include <utility>

#include "base/plane.h"
#include "image/variants/files/file_stream.h"
#include "image/ycbcr.h"

namespace rq {
namespace {

constexpr size_t kRowAlignment = 4;
constexpr i32 kPixelsPerMetre = 2834;

/// The file header and the information header, as they are stored.
struct [[gnu::packed]] BmpHeader {
  char signature[2] = {'B', 'M'};
  u32 fileSize = 0;
  u32 reserved = 0;
  u32 pixelOffset = 0;
  u32 informationSize = 40;
  i32 width = 0;
  i32 height = 0;  ///< positive: the bottom row comes first
  u16 planes = 1;
  u16 bitsPerPixel = 0;
  u32 compression = 0;
  u32 imageSize = 0;
  i32 resolutionX = kPixelsPerMetre;
  i32 resolutionY = kPixelsPerMetre;
  u32 coloursUsed = 0;
  u32 coloursImportant = 0;
};
static_assert(sizeof(BmpHeader) == 54 && std::endian::native == std::endian::little);

using PaletteEntry = std::array<u8, 4>;

size_t FillBytes(size_t rowBytes) { return -rowBytes % kRowAlignment; }

void SwapRedAndBlue(u8* image, size_t pixels) {
  for (size_t i = 0; i < pixels; ++i, image += kRgbChannels) std::swap(image[0], image[2]);
}

/// `rows` counts its width in bytes.
i32 WriteBmp(FileStream& file, ConstPlane8 rows, int bytesPerPixel,
             std::span<const PaletteEntry> palette) {
  const auto pixelOffset = static_cast<u32>(sizeof(BmpHeader) + palette.size_bytes());
  const auto imageSize = static_cast<u32>(Area(rows.width + FillBytes(rows.width), rows.height));
  const BmpHeader header{.fileSize = pixelOffset + imageSize,
                         .pixelOffset = pixelOffset,
                         .width = rows.width / bytesPerPixel,
                         .height = rows.height,
                         .bitsPerPixel = static_cast<u16>(8 * bytesPerPixel),
                         .imageSize = imageSize};
  file.Write(&header, sizeof header);
  file.Write(palette.data(), palette.size_bytes());
  constexpr u8 kFill[kRowAlignment] = {};
  for (int y = rows.height - 1; y >= 0; --y) {
    file.Write(rows.Row(y), rows.width);
    file.Write(kFill, FillBytes(rows.width));
  }
  return file.Close();
}

}  // namespace

i32 Img_Bmp24_Write(const char* path, u8* image, u16 width, u16 height) {
  FileStream file = FileStream::ForWriting(path);
  if (!file.Good()) return 0;
  SwapRedAndBlue(image, Area(width, height));
  return WriteBmp(file, {image, kRgbChannels * width, height}, kRgbChannels, {});
}

i32 Img_Bmp8_Write(const char* path, const u8* plane, u16 width, u16 height) {
  std::array<PaletteEntry, 256> palette;
  for (size_t i = 0; i < palette.size(); ++i) {
    const auto grey = static_cast<u8>(i);
    palette[i] = {grey, grey, grey, 255};
  }
  FileStream file = FileStream::ForWriting(path);
  return WriteBmp(file, {plane, width, height}, 1, palette);
}

i32 Img_Bmp24_Read(const char* path, u8* image, u16 width, u16 height) {
  FileStream file = FileStream::ForReading(path);
  BmpHeader header;
  file.Read(&header, sizeof header);
  const Plane8 rows{image, kRgbChannels * width, height};
  u8 fill[kRowAlignment];
  for (int y = height - 1; y >= 0; --y) {
    file.Read(rows.Row(y), rows.width);
    file.Read(fill, FillBytes(rows.width));
  }
  if (file.Close() == 0) return 0;
  SwapRedAndBlue(image, Area(width, height));
  return 1;
}

i32 Img_BmpSize_Read(const char* path, u16* width, u16* height) {
  FileStream file = FileStream::ForReading(path);
  BmpHeader header;
  file.Read(&header, sizeof header);
  if (file.Close() == 0) return 0;
  *width = static_cast<u16>(std::abs(i64{header.width}));
  *height = static_cast<u16>(std::abs(i64{header.height}));
  return 1;
}

}  // namespace rq
