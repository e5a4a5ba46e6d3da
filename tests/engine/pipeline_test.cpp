// The pipeline's own steps, against worked values.

#include <gmock/gmock.h>

#include "engine/input_image.h"
#include "engine/pipeline/depth.h"
#include "engine/pipeline/outlier_smoothing.h"
#include "engine/pipeline/size_fit.h"
#include "engine/variants/plane_sizes.h"
#include "matching/workspace.h"

namespace rq {
namespace {

using testing::Each;
using testing::ElementsAre;

TEST(InputImage, EachFormatBecomesLumaCbCr) {
  const u8 luma[] = {1, 2, 3, 4}, cb[] = {5, 6, 7, 8}, cr[] = {9, 10, 11, 12};
  const auto converted = [](const InputImageDesc& desc) {
    const Buffer<u8> image = ConvertedImage(desc, 2, 2);
    return std::vector<u8>(image.begin(), image.end());
  };
  EXPECT_THAT(converted({kFmtYuv444Planar, {}, {luma, cb, cr}}),
              ElementsAre(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12));
  // The interleaved pair is 5, 6 and its second byte becomes the first chroma plane. One pair
  // covers a 2 x 2 block, so each value is repeated four times.
  EXPECT_THAT(converted({kFmtYuv420SemiPlanar, {}, {luma, cb}}),
              ElementsAre(1, 2, 3, 4, 6, 6, 6, 6, 5, 5, 5, 5));
  // Without chroma, the luma stands in for both missing planes.
  EXPECT_THAT(converted({kFmtLumaOnly, {}, {luma}}),
              ElementsAre(1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4));
}

TEST(ColourPrep, WeighsThePlanesThatItWrites) {
  const struct {
    u32 mainFormat, secondFormat;
    u8 conversion;
    u32 code;
    std::array<u8, 3> planes;
    u16 firstWeight, chromaThreshold;
  } cases[] = {
      {kFmtLumaOnly, kFmtYuv444Planar, kPlanesYuv, kPipeOk, {100, 128, 200}, 170, 1},
      {kFmtYuv444Planar, kFmtLumaOnly, kPlanesRgb, kPipeOk, {100, 128, 200}, 256, 2},
      {kFmtYuv444Planar, kFmtYuv444Planar, kPlanesRgb, kPipeOk, {201, 49, 100}, 86, 2},
      {kFmtYuv444Planar, kFmtYuv444Planar, 2, kPipeErrColourSetting, {0, 0, 0}, 170, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    // Releases the context after each case, so no weights carry over into the next.
    const ScopedContextRelease release;
    ASSERT_EQ(Sm_Context_Init(160, 8, 16, ColourModeOf(c.mainFormat, c.secondFormat), -15, 0, 0, 1),
              kPipeOk);
    Sm_Params_Get()->colourConversion = c.conversion;
    const u8 pixel[] = {100, 128, 200};
    std::array<u8, 3> planes{};
    EXPECT_EQ(Eng_Pipeline_ColourPrep(planes.data(), pixel, 1, 1), c.code);
    EXPECT_EQ(planes, c.planes);
    EXPECT_EQ(Sm_Params_Get()->channelWeight0, c.firstWeight);
    EXPECT_EQ(Sm_Params_Get()->censusThresholdChroma, c.chromaThreshold);
    // The parameters must remain valid even after the conversion has been refused.
    EXPECT_EQ(Sm_Params_Validate(), kPipeOk);
  }
}

// With a tolerance of 16, a neighbour counts against the centre if it is not 0 and differs by more
// than 16. If at least six do, their mean replaces the centre. Against 20, a 37 counts and gives
// (37 + 7 x 60) / 8 = 57, while a 36 does not and leaves 60.
TEST(OutlierSmoothing, ReplacesAFarPixelThatSixNeighboursContradict) {
  const struct {
    std::array<u16, 9> map;
    u16 centre;
  } cases[] = {
      {{60, 60, 60, 60, 20, 60, 60, 60, 67}, 60},
      {{36, 60, 60, 60, 20, 60, 60, 60, 60}, 60},  // 36 is within the tolerance
      {{37, 60, 60, 60, 20, 60, 60, 60, 60}, 57},
      {{0, 0, 60, 60, 20, 60, 60, 60, 60}, 60},
      {{0, 0, 0, 60, 20, 60, 60, 60, 60}, 20},
      {{60, 60, 60, 60, 160, 60, 60, 60, 60}, 60},
      {{60, 60, 60, 60, 161, 60, 60, 60, 60}, 161},
  };
  for (const auto& c : cases) {
    std::array<u16, 9> map = c.map, expected = c.map, scratch;
    expected[4] = c.centre;
    SmoothOutliers({map.data(), 3, 3}, scratch.data(), 16);
    // Compares all nine pixels, so a changed border pixel, such as the 67, would fail as well.
    EXPECT_EQ(map, expected);
  }
}

TEST(SizeFit, ImagesOnlyShrinkAndMapsOnlyGrow) {
  const u8 image[] = {10, 20, 30, 40, 0, 0, 0, 8, 5, 5, 5, 5};
  std::array<u8, 12> bytes{};
  EXPECT_EQ(Eng_Image3_Fit(bytes.data(), 1, 1, image, 2, 2), kPipeOk);
  // Each plane shrinks to its mean: 100 / 4 = 25, 8 / 4 = 2 and 5. Only three bytes are written,
  // so the planes lie packed at the target size.
  EXPECT_THAT(bytes, ElementsAre(25, 2, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0));
  EXPECT_EQ(Eng_Image3_Fit(bytes.data(), 2, 2, image, 2, 2), kPipeOk);
  EXPECT_THAT(bytes, testing::ElementsAreArray(image));
  EXPECT_EQ(Eng_Image3_Fit(bytes.data(), 2, 2, image, 1, 1), kPipeErrSizeMismatch);
  // Two columns and three rows would need different factors to become one pixel, which is refused.
  EXPECT_EQ(Eng_Image3_Fit(bytes.data(), 1, 1, image, 2, 3), kPipeErrSizeMismatch);

  const u8 holed[] = {40, 0, 40, 40};
  std::array<u8, 16> grown{};
  EXPECT_EQ(Eng_Map8_Fit(grown.data(), 4, 4, holed, 2, 2), kPipeOk);
  // Each value is repeated over a 2 x 2 block and not blended, so the hole stays 0 and does not
  // become a false disparity of 20.
  EXPECT_THAT(grown, ElementsAre(40, 40, 0, 0, 40, 40, 0, 0, 40, 40, 40, 40, 40, 40, 40, 40));
  const u16 map[] = {100, 200, 300, 400};
  std::array<u16, 4> words{};
  EXPECT_EQ(Eng_Map16_Fit(words.data(), 1, 1, map, 2, 2), kPipeErrSizeMismatch);
  EXPECT_EQ(Eng_Map16_Fit(words.data(), 2, 2, map, 2, 2), kPipeOk);
  EXPECT_THAT(words, testing::ElementsAreArray(map));
}

TEST(SizeFit, TheResizersTakeTheTargetFirst) {
  const u8 bytes[] = {10, 20, 30, 50};
  std::array<u8, 2> halved{};
  Eng_Plane8_Resize(halved.data(), 2, 1, bytes, 4, 1);
  // Averages neighbours in the row: (10 + 20) / 2 = 15 and (30 + 50) / 2 = 40.
  EXPECT_THAT(halved, ElementsAre(15, 40));

  const u16 words[] = {1000, 2000, 3000, 5000};
  std::array<u16, 2> halvedWords{};
  Eng_Plane16_Resize(halvedWords.data(), 1, 2, words, 2, 2);
  EXPECT_THAT(halvedWords, ElementsAre(1500, 4000));

  const std::vector<u16> flat(Area(8, 6), 77);
  std::array<u16, 12> decimated{};
  // The target size is passed as 0 x 0, yet all 4 x 3 values must be written: half of 8 x 6.
  Eng_Decimate2x16u_Fwd(decimated.data(), 0, 0, flat.data(), 8, 6);
  EXPECT_THAT(decimated, Each(77));
}

}  // namespace
}  // namespace rq
