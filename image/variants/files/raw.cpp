#include "image/variants/files/raw.h"

#include <span>
#include <string>
#include <vector>

#include "base/plane.h"
#include "image/variants/files/file_stream.h"
#include "image/variants/files/path.h"
#include "image/variants/rgb_conversions.h"
#include "image/variants/wide_samples.h"
#include "image/variants/yuv_layouts.h"

namespace rq {
namespace {

i32 ReadBytes(const char* path, void* buffer, size_t count) {
  FileStream file = FileStream::ForReading(path);
  file.Read(buffer, count);
  return file.Close();
}

template <typename ToGrey>
i32 WriteLuma(const char* path, ToGrey toGrey, const u8* buffer, u16 w, u16 h) {
  std::vector<u8> luma(Area(w, h));
  toGrey(luma.data(), buffer, w, h);
  return Img_RawGrey_Write(path, luma.data(), w, h);
}

bool WritePlaneFile(const char* path, const char* suffix, std::span<const u8> bytes) {
  const std::string name = std::string(PathStem(path)) + suffix;
  return name.size() <= kLongestPath &&
         Img_RawBytes_Write(name.c_str(), bytes.data(), bytes.size()) != 0;
}

template <typename Layout>
bool WriteYuvPlaneFiles(const char* path, const u8* buffer, Layout layout) {
  return WritePlaneFile(path, "-Y.raw", {buffer, Area(layout.w, layout.h)}) &&
         WritePlaneFile(path, "-Cb.raw", {buffer + layout.Cb(0, 0), layout.ChromaBytes()}) &&
         WritePlaneFile(path, "-Cr.raw", {buffer + layout.Cr(0, 0), layout.ChromaBytes()});
}

/// The samples of a mosaic that the GBRG pattern gives `colour`, row by row.
std::vector<u8> SamplesOfColour(ConstPlane8 mosaic, char colour) {
  constexpr char kPattern[2][2] = {{'G', 'B'}, {'R', 'G'}};
  const int rows = colour == 'G' ? mosaic.height : mosaic.height / 2 * 2;
  std::vector<u8> samples;
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < mosaic.width / 2 * 2; ++x) {
      if (kPattern[y % 2][x % 2] == colour) samples.push_back(mosaic.At(x, y));
    }
  }
  return samples;
}

}  // namespace

i32 Img_RawBytes_Write(const char* path, const void* buffer, u64 count) {
  FileStream file = FileStream::ForWriting(path);
  file.Write(buffer, count);
  return file.Close();
}

i32 Img_RawRgb24_Read(const char* path, u8* buffer, u16 w, u16 h) {
  return ReadBytes(path, buffer, 3 * Area(w, h));
}

i32 Img_RawRgb24_Write(const char* path, const u8* buffer, u16 w, u16 h) {
  return Img_RawBytes_Write(path, buffer, 3 * Area(w, h));
}

i32 Img_RawYuv444_Write(const char* path, const u8* buffer, u16 w, u16 h) {
  return Img_RawBytes_Write(path, buffer, 3 * Area(w, h));
}

i32 Img_Raw420_Read(const char* path, u8* buffer, u16 w, u16 h) {
  return ReadBytes(path, buffer, 3 * Area(w, h) / 2);
}

i32 Img_Raw420_Write(const char* path, const u8* buffer, u16 w, u16 h) {
  return Img_RawBytes_Write(path, buffer, 3 * Area(w, h) / 2);
}

i32 Img_Raw422_Read(const char* path, u8* buffer, u16 w, u16 h) {
  return ReadBytes(path, buffer, 2 * Area(w, h));
}

i32 Img_Raw422_Write(const char* path, const u8* buffer, u16 w, u16 h) {
  return Img_RawBytes_Write(path, buffer, 2 * Area(w, h));
}

i32 Img_RawGrey_Read(const char* path, u8* buffer, u16 w, u16 h) {
  return ReadBytes(path, buffer, Area(w, h));
}

i32 Img_RawGrey_Write(const char* path, const u8* buffer, u16 w, u16 h) {
  return Img_RawBytes_Write(path, buffer, Area(w, h));
}

i32 Img_Raw16_Read(const char* path, u16* buffer, u16 w, u16 h) {
  return ReadBytes(path, buffer, sizeof(u16) * Area(w, h));
}

i32 Img_Raw16_Write(const char* path, const u16* buffer, u16 w, u16 h) {
  return Img_RawBytes_Write(path, buffer, sizeof(u16) * Area(w, h));
}

i32 Img_Yuv420RowInterleavedLuma_Write(const char* path, const u8* buffer, u16 w, u16 h) {
  return WriteLuma(path, Img_Yuv420RowInterleavedToGrey, buffer, w, h);
}

i32 Img_Yuyv422Luma_Write(const char* path, const u8* buffer, u16 w, u16 h) {
  return WriteLuma(path, Img_Yuyv422ToGrey, buffer, w, h);
}

i32 Img_Yuv420PlanarFiles_Write(const char* path, const u8* buffer, u16 w, u16 h) {
  return WriteYuvPlaneFiles(path, buffer, Yuv420Planar{w, h});
}

i32 Img_Yuv422PlanarFiles_Write(const char* path, const u8* buffer, u16 w, u16 h) {
  return WriteYuvPlaneFiles(path, buffer, Yuv422Planar{w, h});
}

i32 Img_BayerGbrgFiles_Write(const char* path, const u8* mosaic, u16 width, u16 height,
                             i8 pattern) {
  const ConstPlane8 plane{mosaic, width, height};
  return pattern == kBayerGbrg && WritePlaneFile(path, "_R.raw", SamplesOfColour(plane, 'R')) &&
         WritePlaneFile(path, "_G.raw", SamplesOfColour(plane, 'G')) &&
         WritePlaneFile(path, "_B.raw", SamplesOfColour(plane, 'B'));
}

}  // namespace rq
