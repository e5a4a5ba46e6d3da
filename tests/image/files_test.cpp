// Debug image files, paths and the viewer.
#include <gmock/gmock.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <string>
#include <vector>

#include "image/variants/files/bmp.h"
#include "image/variants/files/path.h"
#include "image/variants/files/raw.h"
#include "image/variants/files/viewer.h"
#include "image/variants/wide_samples.h"

namespace rq {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using Bytes = std::vector<u8>;

Bytes Counting(size_t count, u8 first = 0) {
  Bytes bytes(count);
  std::iota(bytes.begin(), bytes.end(), first);
  return bytes;
}

// A file that cannot be opened gives an empty result, so a missing file shows as a failed
// comparison.
Bytes Contents(const char* path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

/// Runs each test in an empty folder of its own.
class ImageFiles : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, which is why the folder is kept as a string and not as a
    // path.
    ASSERT_NE(mkdtemp(folder_.data()), nullptr);
    fs::current_path(folder_);
  }
  void TearDown() override {
    // Leaves the folder before deleting it, so that the next test does not start in a removed
    // directory.
    fs::current_path(previous_);
    fs::remove_all(folder_);
  }

 private:
  fs::path previous_ = fs::current_path();
  std::string folder_ = fs::temp_directory_path() / "rq-image-XXXXXX";
};

TEST_F(ImageFiles, ColourBmpHasTheStandardLayoutAndReadsBack) {
  Bytes image = Counting(6, 1);
  ASSERT_EQ(Img_Bmp24_Write("a.bmp", image.data(), 1, 2), 1);
  // Writing swaps red and blue in the caller's own buffer and leaves them swapped; the read below
  // restores the order. In the file the rows run from bottom to top, each filled from 3 to 4
  // bytes, so the size is 54 + 2 * 4 = 62.
  EXPECT_THAT(image, ElementsAre(3, 2, 1, 6, 5, 4));
  // clang-format off
  Bytes file = {'B', 'M',  62, 0, 0, 0,  0, 0, 0, 0,  54, 0, 0, 0,
                40, 0, 0, 0,  1, 0, 0, 0,  2, 0, 0, 0,  1, 0,  24, 0,  0, 0, 0, 0,  8, 0, 0, 0,
                0x12, 0x0B, 0, 0,  0x12, 0x0B, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0,
                6, 5, 4, 0,  3, 2, 1, 0};
  // clang-format on
  EXPECT_EQ(Contents("a.bmp"), file);
  EXPECT_EQ(Img_Bmp24_Read("a.bmp", image.data(), 1, 2), 1);
  EXPECT_EQ(image, Counting(6, 1));

  // -480 in little-endian order, put over the height at offset 22. A negative height marks rows
  // stored from top to bottom, and the reader must return its magnitude.
  const u8 minus480[] = {0x20, 0xFE, 0xFF, 0xFF};
  std::copy_n(minus480, 4, &file[22]);
  Img_RawBytes_Write("a.bmp", file.data(), file.size());
  u16 size[2] = {};
  EXPECT_EQ(Img_BmpSize_Read("a.bmp", &size[0], &size[1]), 1);
  EXPECT_THAT(size, ElementsAre(1, 480));
}

TEST_F(ImageFiles, ColourBmpRowsAreFilledToFourBytesAtEveryWidth) {
  // Indexed by width, so entry 0 is a filler: 3 bytes become 4, 6 become 8, 9 and 12 take 12, and
  // 15 become 16.
  const size_t rowBytesOfWidth[] = {0, 4, 8, 12, 12, 16};
  for (u16 width = 1; width <= 5; ++width) {
    constexpr u16 kHeight = 3;
    const size_t pixelBytes = 3u * width, rowBytes = rowBytesOfWidth[width];
    const Bytes original = Counting(pixelBytes * kHeight, 1);
    // A copy, because writing changes the buffer it is given.
    Bytes image = original;
    ASSERT_EQ(Img_Bmp24_Write("a.bmp", image.data(), width, kHeight), 1);
    const Bytes file = Contents("a.bmp");
    ASSERT_EQ(file.size(), 54 + kHeight * rowBytes) << width;
    // One byte is enough to compare, since the largest file here has 54 + 3 * 16 = 102 bytes.
    EXPECT_EQ(file[2], file.size()) << "the file size";
    EXPECT_EQ(file[34], kHeight * rowBytes) << "the image size";
    for (size_t row = 0; row < kHeight; ++row) {
      const auto fill = file.begin() + static_cast<ptrdiff_t>(54 + row * rowBytes);
      EXPECT_TRUE(std::all_of(fill + static_cast<ptrdiff_t>(pixelBytes),
                              fill + static_cast<ptrdiff_t>(rowBytes),
                              [](u8 b) { return b == 0; }));
    }
    EXPECT_EQ(Img_Bmp24_Read("a.bmp", image.data(), width, kHeight), 1);
    EXPECT_EQ(image, original) << width;
  }
}

TEST_F(ImageFiles, GreyBmpHasAPalette) {
  ASSERT_EQ(Img_Bmp8_Write("a.bmp", Counting(15).data(), 5, 3), 1);
  const Bytes file = Contents("a.bmp");
  // 54 header bytes, 256 palette entries of 4 bytes and three rows of 5 pixels filled to 8: 54 +
  // 1024 + 24 = 1102. The pixels therefore start at 1078, with the bottom row first.
  ASSERT_EQ(file.size(), 1102u);
  const auto at = [&](int offset, int count) {
    return Bytes(&file[offset], &file[offset + count]);
  };
  EXPECT_THAT(at(2, 4), ElementsAre(1102 % 256, 1102 / 256, 0, 0));
  EXPECT_THAT(at(10, 2), ElementsAre(1078 % 256, 1078 / 256));
  EXPECT_THAT(at(34, 4), ElementsAre(24, 0, 0, 0));
  EXPECT_THAT(at(28, 2), ElementsAre(8, 0));
  EXPECT_THAT(at(54 + 4 * 9, 4), ElementsAre(9, 9, 9, 255));
  EXPECT_THAT(at(1078, 9), ElementsAre(10, 11, 12, 13, 14, 0, 0, 0, 5));
}

template <typename T>
void ExpectRoundTrip(i32 (*write)(const char*, const T*, u16, u16),
                     i32 (*read)(const char*, T*, u16, u16), size_t samples) {
  // Counting from 1 keeps the samples different from the zeros in `back`, so a sample that is not
  // read shows.
  const Bytes counted = Counting(samples, 1);
  const std::vector<T> image(counted.begin(), counted.end());
  std::vector<T> back(samples);
  EXPECT_EQ(write("a.raw", image.data(), 4, 2), 1);
  // The exact size proves that the dump has neither header nor fill.
  EXPECT_EQ(fs::file_size("a.raw"), samples * sizeof(T));
  EXPECT_EQ(read("a.raw", back.data(), 4, 2), 1);
  EXPECT_EQ(back, image);
}

TEST_F(ImageFiles, RawDumpsReadBack) {
  ExpectRoundTrip(Img_RawRgb24_Write, Img_RawRgb24_Read, 24);
  ExpectRoundTrip(Img_RawYuv444_Write, Img_RawRgb24_Read, 24);
  ExpectRoundTrip(Img_Raw420_Write, Img_Raw420_Read, 12);
  ExpectRoundTrip(Img_Raw422_Write, Img_Raw422_Read, 16);
  ExpectRoundTrip(Img_RawGrey_Write, Img_RawGrey_Read, 8);
  ExpectRoundTrip(Img_Raw16_Write, Img_Raw16_Read, 8);
}

TEST_F(ImageFiles, PlanesGoToFilesOfTheirOwn) {
  const Bytes image = Counting(16);
  EXPECT_EQ(Img_Yuv420RowInterleavedLuma_Write("luma", image.data(), 2, 4), 1);
  // With rows of 2 bytes, the third of every three rows would not be luma in a plain layout; here
  // it is the second, so bytes 2, 3, 8 and 9 are left out.
  EXPECT_THAT(Contents("luma"), ElementsAre(0, 1, 4, 5, 6, 7, 10, 11));
  EXPECT_EQ(Img_Yuyv422Luma_Write("luma", image.data(), 2, 2), 1);
  EXPECT_THAT(Contents("luma"), ElementsAre(0, 2, 4, 6));

  // Only the last extension is dropped, so "a.b.yuv" gives names that start with "a.b".
  EXPECT_EQ(Img_Yuv420PlanarFiles_Write("a.b.yuv", image.data(), 4, 2), 1);
  EXPECT_EQ(Contents("a.b-Y.raw"), Counting(8));
  EXPECT_EQ(Contents("a.b-Cb.raw"), Counting(2, 8));
  EXPECT_EQ(Contents("a.b-Cr.raw"), Counting(2, 10));
  EXPECT_EQ(Img_Yuv422PlanarFiles_Write("bare", image.data(), 4, 2), 1);
  EXPECT_EQ(Contents("bare-Cr.raw"), Counting(4, 12));

  EXPECT_EQ(Img_BayerGbrgFiles_Write("m.raw", image.data(), 5, 3, 1), 0);
  EXPECT_FALSE(fs::exists("m_R.raw"));
  EXPECT_EQ(Img_BayerGbrgFiles_Write("m.raw", image.data(), 5, 3, kBayerGbrg), 1);
  // The odd last column is dropped from all three files. The odd last row has no red partner, so
  // its blue 11 is dropped too, but its greens 10 and 12 are kept.
  EXPECT_THAT(Contents("m_R.raw"), ElementsAre(5, 7));
  EXPECT_THAT(Contents("m_G.raw"), ElementsAre(0, 2, 6, 8, 10, 12));
  EXPECT_THAT(Contents("m_B.raw"), ElementsAre(1, 3));
}

TEST_F(ImageFiles, EveryFailureGivesZero) {
  Bytes image = Counting(12);
  testing::internal::CaptureStdout();
  EXPECT_EQ(Img_Bmp24_Read("absent", image.data(), 2, 2), 0);
  EXPECT_EQ(Img_Bmp24_Write("absent/a", image.data(), 2, 2), 0);
  // Only one of the two failures prints the message.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "File open error!!\n");
  // A write that cannot open its file must also leave the buffer's channel order alone.
  EXPECT_EQ(image, Counting(12));

  // /dev/full opens normally but refuses data. Four bytes can wait in the stream's buffer until it
  // is closed, while the 90000 below are too many to wait and fail earlier.
  EXPECT_EQ(Img_RawGrey_Write("/dev/full", image.data(), 2, 2), 0) << "fails when it is closed";
  EXPECT_EQ(Img_Bmp8_Write("/dev/full", Bytes(90000).data(), 300, 300), 0);
  // The stem has 249 characters: "-Y.raw" brings it to 255, which is still accepted, and "-Cb.raw"
  // to 256, which is not. The repeated slashes make the path long without needing any folders.
  const std::string longPath = "." + std::string(247, '/') + "a.yuv";  // which the system accepts
  EXPECT_EQ(Img_Yuv420PlanarFiles_Write(longPath.c_str(), image.data(), 2, 2), 0);
  EXPECT_TRUE(fs::exists("a-Y.raw")) << "255 characters";
  EXPECT_FALSE(fs::exists("a-Cb.raw")) << "256 characters";
  // A directory of that name makes opening the green file fail, and the blue file must then not be
  // created.
  fs::create_directory("m_G.raw");
  EXPECT_EQ(Img_BayerGbrgFiles_Write("m.raw", image.data(), 2, 2, kBayerGbrg), 0);
  EXPECT_FALSE(fs::exists("m_B.raw"));

  // One byte short of the 12 that 2 x 2 RGB needs, and shorter than a BMP header.
  Img_RawBytes_Write("short", image.data(), 11);
  u16 side = 0;
  EXPECT_EQ(Img_RawRgb24_Read("short", image.data(), 2, 2), 0);
  EXPECT_EQ(Img_BmpSize_Read("short", &side, &side), 0);
  Img_Bmp24_Write("row.bmp", image.data(), 2, 1);
  EXPECT_EQ(Img_Bmp24_Read("row.bmp", image.data(), 2, 2), 0);
}

TEST_F(ImageFiles, ViewerGetsSevenArgumentsThatNoShellHasSeen) {
  if (fs::path(RQ_MAP_VIEWER).has_parent_path()) GTEST_SKIP() << "a real viewer is configured";
  std::ofstream(RQ_MAP_VIEWER) << "#!/bin/sh\nprintf '%s|' \"$@\" > arguments\n";
  fs::permissions(RQ_MAP_VIEWER, fs::perms::owner_all);
  const std::string searchPath = std::getenv("PATH");
  // The bare name is found through PATH, so the test folder replaces it for the launch. The old
  // value was copied first, because setenv may invalidate what getenv returned, and it is restored
  // before anything is compared.
  setenv("PATH", fs::current_path().c_str(), 1);
  Img_ExternalViewer_Launch("a b; $c", "*", 640, 480, 3);
  setenv("PATH", searchPath.c_str(), 1);
  // Reading at once works only if the launch waits for the viewer to finish.
  const Bytes arguments = Contents("arguments");
  EXPECT_EQ(std::string(arguments.begin(), arguments.end()), "a b; $c|*|640|480|1024|1|3|");
}

TEST(Path, SplitsIntoPiecesThatMayBeMissingOrCut) {
  const auto pieces = [](const std::string& path) {
    std::vector<std::string> found;
    for (const auto split : {Img_PathDirName, Img_PathBaseName, Img_PathExtension}) {
      // One more than the longest piece, for the terminating zero: a name of 300 characters is cut
      // to 255.
      char piece[kLongestPath + 1];
      split(piece, path.c_str());
      found.emplace_back(piece);
    }
    return found;
  };
  EXPECT_THAT(pieces(R"(c:\data\img.1.raw)"), ElementsAre(R"(c:\data)", "img.1", "raw"));
  EXPECT_THAT(pieces("img"), ElementsAre("", "img", ""));
  EXPECT_THAT(pieces(std::string(300, 'a') + ".b"), ElementsAre("", std::string(255, 'a'), "b"));
}

}  // namespace
}  // namespace rq
