// Turns, borders, medians and box means.
#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "base/plane.h"
#include "image/border.h"
#include "image/median.h"
#include "image/rotate.h"
#include "image/variants/box_mean.h"
#include "image/variants/plane_twins.h"
#include "image/variants/summed_area.h"
#include "tests/support/random.h"

namespace rq {
namespace {

using testing::Each;
using testing::ElementsAre;
using Bytes = std::vector<u8>;

/// Smaller than a vector, whole vectors, ragged, and large enough for several threads.
constexpr std::pair<u16, u16> kSizes[] = {{1, 1},   {2, 9},   {9, 2},    {3, 3},
                                          {32, 16}, {53, 21}, {401, 350}};

template <typename T>
std::vector<T> TurnedClockwise(const std::vector<T>& src, int w, int h) {
  std::vector<T> turned(src.size());
  for (int i = 0; i < w * h; ++i) turned[i % w * h + h - 1 - i / w] = src[i];
  return turned;
}

template <typename T>
void ExpectCopyingTurns(void (*turn)(T*, const T*, u16, u16, u8), u16 w, u16 h) {
  const std::vector<T> src = test::Random().Samples<T>(Area(w, h));
  const auto turned = [&](u8 mode) {
    std::vector<T> dst(src.size());
    turn(dst.data(), src.data(), w, h, mode);
    return dst;
  };
  const std::vector<T> once = TurnedClockwise(src, w, h);
  const std::vector<T> twice = TurnedClockwise(once, h, w);
  EXPECT_EQ(turned(0), once);
  EXPECT_EQ(turned(1), TurnedClockwise(twice, w, h));
  EXPECT_EQ(turned(2), twice);
  EXPECT_EQ(turned(3), std::vector<T>(src.size())) << "an unknown mode writes nothing";
}

TEST(Rotate, CopiesFollowThePixelMapping) {
  ASSERT_THAT(TurnedClockwise<u8>({1, 2, 3, 4, 5, 6}, 2, 3), ElementsAre(5, 3, 1, 6, 4, 2));
  for (const auto& [w, h] : kSizes) {
    SCOPED_TRACE(w);
    ExpectCopyingTurns(Img_Rotate8u, w, h);
    ExpectCopyingTurns(Img_Rotate16u, w, h);
  }
}

TEST(Rotate, TurnsInPlaceAndBack) {
  for (const auto& [w, h] : kSizes) {
    const Bytes src = test::Random().Samples<u8>(Area(w, h));
    Bytes plane = src;
    Img_Rotate90Cw8u(plane.data(), w, h, 1);
    EXPECT_EQ(plane, TurnedClockwise(src, w, h)) << w;
    Img_Rotate90CcwPixel8u(plane.data(), h, w, 0);
    Img_Rotate90Ccw8u(plane.data(), w, h, 1);
    Img_Rotate90CwPixel8u(plane.data(), h, w, 0);
    EXPECT_EQ(plane, src) << w;
  }
}

TEST(Border, PadsByItsRuleAndCropsBack) {
  const Bytes src = {1, 2, 3, 4, 5, 6};
  Bytes padded(6 * 3);
  Img_PadReplicate8u(padded.data(), src.data(), 6, 0, 3, 2, 2, 1, 0, 1);
  EXPECT_EQ(padded, (Bytes{1, 1, 1, 2, 3, 3,  //
                           4, 4, 4, 5, 6, 6,  //
                           4, 4, 4, 5, 6, 6}));
  Img_PadMirror8u(padded.data(), src.data(), 6, 0, 3, 2, 2, 1, 1, 0);
  EXPECT_EQ(padded, (Bytes{6, 5, 4, 5, 6, 5,  //
                           3, 2, 1, 2, 3, 2,  //
                           6, 5, 4, 5, 6, 5}));

  Bytes cropped(src.size());
  Img_Crop8u(cropped.data(), padded.data(), 6, 3, 4, 3, 0, 0);
  Img_Crop8u(cropped.data(), padded.data(), 6, 3, 0, 0, 2, 2);
  EXPECT_THAT(cropped, Each(0)) << "margins that overlap leave nothing";
  Img_Crop8u(cropped.data(), padded.data(), 6, 3, 2, 1, 1, 0);
  EXPECT_EQ(cropped, src);
}

TEST(Border, MirrorsAgainWhereThePadIsWiderThanTheSource) {
  const Bytes column = {1, 2, 3};
  Bytes padded(2 * 11);
  Img_PadMirror8u(padded.data(), column.data(), 2, 11, 1, 3, 1, 0, 4, 4);
  EXPECT_EQ(padded, (Bytes{1, 1, 2, 2, 3, 3, 2, 2, 1, 1, 2, 2, 3, 3, 2, 2, 1, 1, 2, 2, 3, 3}));
}

template <typename T>
std::vector<T> MedianBySorting(const std::vector<T>& src, int w, int h) {
  std::vector<T> filtered = src;
  for (int y = 1; y < h - 1; ++y) {
    for (int x = 1; x < w - 1; ++x) {
      std::array<T, 9> window;
      for (int i = 0; i < 9; ++i) window[i] = src[(y - 1 + i / 3) * w + x - 1 + i % 3];
      std::sort(window.begin(), window.end());
      filtered[y * w + x] = window[4];
    }
  }
  return filtered;
}

TEST(Median, EqualsSortingEachWindowAlsoInPlace) {
  for (const auto& [w, h] : kSizes) {
    Bytes bytes = test::Random().Samples<u8>(Area(w, h));
    const Bytes expected = MedianBySorting(bytes, w, h);
    Bytes scratch(bytes.size());
    Img_Median8u(bytes.data(), bytes.data(), w, h, scratch.data());
    EXPECT_EQ(bytes, expected) << w;

    const std::vector<i16> words = test::Random().Samples<i16>(Area(w, h));
    std::vector<i16> filtered(words.size());
    Img_Median16s(filtered.data(), words.data(), w, h);
    EXPECT_EQ(filtered, MedianBySorting(words, w, h)) << w;
  }
}

TEST(Median, OfNineReordersItsValues) {
  u8 bytes[] = {9, 8, 7, 6, 5, 4, 3, 2, 1};
  EXPECT_EQ(Img_Median9Of8u(bytes), 5);
  EXPECT_THAT(bytes, ElementsAre(4, 2, 7, 1, 5, 9, 3, 8, 6));
  i16 words[] = {-9, 300, -7, 6, -5, 4, -300, -2, 1};
  EXPECT_EQ(Img_Median9Of16s(words), -2);
}

TEST(BoxMean, MirrorsAtTheEdgesAndTruncates) {
  Bytes plane = {9, 0, 0, 0, 20, 0};
  Img_BoxMean8u(plane.data(), plane.data(), 3, 2, 1, 1);
  EXPECT_THAT(plane, ElementsAre(89 / 9, 49 / 9, 80 / 9, 58 / 9, 38 / 9, 40 / 9));
}

TEST(BoxMean, SummedAreasEqualDirectSums) {
  constexpr u16 kW = 29, kH = 13;
  constexpr size_t kPixels = Area(kW, kH);
  const Bytes src = test::Random().Samples<u8>(kColourPlanes * kPixels, 128, 255);
  for (const auto& [rx, ry] : {std::pair<u8, u8>{0, 0}, {1, 1}, {4, 0}, {2, 7}, {12, 12}}) {
    Bytes direct(src.size()), means(src.size());
    Img_BoxMeanDirect3Planes8u(direct.data(), src.data(), kW, kH, rx, ry);
    if ((2 * rx + 1) * (2 * ry + 1) <= 257) {
      Img_BoxMean3Planes8u(means.data(), src.data(), kW, kH, rx, ry);
      EXPECT_EQ(means, direct) << int{rx};
    }
    means = src;
    for (size_t start = 0; start < src.size(); start += kPixels) {
      Img_BoxMean8u(&means[start], &src[start], kW, kH, rx, ry);
    }
    EXPECT_EQ(means, direct) << int{rx};
  }
}

TEST(SummedArea, RowPrefixesContinueOrClearTheFirstColumn) {
  const u32 words[] = {1, 2, 70000, 4};
  u32 continued[] = {10, 0, 0, 20, 0, 0};
  Img_RowPrefix32u(continued, words, 2, 2);
  EXPECT_THAT(continued, ElementsAre(10, 11, 13, 20, 70020, 70024));

  const i16 signedWords[] = {-1, -2, 3, -4};
  i64 cleared[] = {10, 0, 0, 20, 0, 0};
  Img_RowPrefix16sTo64s(cleared, signedWords, 2, 2);
  EXPECT_THAT(cleared, ElementsAre(0, -1, -3, 0, 3, -1));

  const u8 bytes[] = {1, 2, 255, 4};
  u32 columns[] = {10, 20, 0, 0, 0, 0};
  Img_ColPrefix8uTo32u(columns, bytes, 2, 2);
  EXPECT_THAT(columns, ElementsAre(10, 20, 11, 22, 266, 26));
}

TEST(SummedArea, DivisionAndScalingStopAtTheirLimits) {
  const u16 sums[] = {17, 2303, 60000};
  u8 quotients[] = {7, 7, 7};
  Img_Divide16uTo8u(quotients, sums, 3, 1, 0);
  EXPECT_THAT(quotients, Each(7));
  Img_Divide16uTo8u(quotients, sums, 3, 1, 9);
  EXPECT_THAT(quotients, ElementsAre(1, 255, 255));

  const i16 factors[] = {-1, 21845, 21846, 1};
  u16 products[] = {7, 7, 7, 7};
  Img_Scale16sTo16u(products, factors, 2, 2, 3);
  EXPECT_THAT(products, ElementsAre(65533, 65535, 7, 7));
}

}  // namespace
}  // namespace rq
