/*
 * Checks the plane scalers sample by sample against the generic resampler, which runs serially,
 * and pins positions and rounding with hand-made images. Generic gives the resampler the signature
 * of a scaler, so Scaled can run either of them on the same source. ExpectSameSamples builds one
 * random source per size, takes the reference's output and compares each listed scaler with it.
 * The tests at the end cover the planar entry point and empty sizes.
 */
#include "image/upscale/plane_scalers.h"

#include <algorithm>

#include "image/resize.h"
#include "image/upscale/threaded_scalers.h"
#include "tests/image/scaler_checks.h"
#include "tests/support/threads.h"

namespace rq::test {
namespace {

using testing::ElementsAre;

template <typename T>
std::vector<T> Scaled(Scaler<T> scale, const std::vector<T>& src, Sizes s) {
  return Written<T>({s.dstW, s.dstH},
                    [&](T* dst) { scale(dst, src.data(), s.srcW, s.srcH, s.dstW, s.dstH); });
}

template <auto kResample, typename T>
void Generic(T* dst, const T* src, i32 srcW, i32 srcH, i32 dstW, i32 dstH) {
  const ResizeParams params = Img_ResizeParams_Build(srcW, srcH, dstW, dstH);
  kResample(dst, src, srcW, srcH, dstW, dstH, srcW, dstW, &params, Threading::kSerial);
}

/// Every ratio with a path of its own at the smallest size and at awkward ones, and near misses.
std::vector<Sizes> SizesOfEveryPath() {
  constexpr std::pair<int, int> kRatios[] = {{1, 1}, {1, 2}, {1, 3},  {1, 4}, {1, 6},
                                             {2, 3}, {3, 8}, {3, 16}, {8, 9}, {5, 9},
                                             {2, 1}, {3, 1}, {4, 1}};
  // Near misses: 10 x 10 to 30 x 20 triples the width but only doubles the height, so a path
  // chosen from the width alone would give wrong rows.
  std::vector<Sizes> sizes = {{10, 10, 30, 20}, {8, 4, 32, 12}, {10, 6, 5, 4}, {9, 4, 9, 7}};
  for (const auto& [from, to] : kRatios) {
    for (const auto& [columns, rows] : {std::pair{1, 1}, {2, 3}, {5, 1}, {67, 7}}) {
      sizes.push_back({columns * from, rows * from, columns * to, rows * to});
    }
  }
  return sizes;
}

template <typename T>
void ExpectSameSamples(std::initializer_list<Scaler<T>> scalers, Scaler<T> reference,
                       const std::vector<Sizes>& sizes) {
  Random random;
  for (const Sizes s : sizes) {
    std::vector<T> src = random.Samples<T>(Area(s.srcW, s.srcH));
    // A quarter of the source is a flat run at the type's maximum, where an intermediate sum that
    // overflows would show.
    std::fill_n(src.begin(), src.size() / 4, std::numeric_limits<T>::max());
    const std::vector<T> expected = Scaled(reference, src, s);
    for (const Scaler<T>& scale : scalers) {
      // Comparing inside EXPECT_TRUE keeps whole images out of the failure message. The loop
      // variable is a reference, so its address gives the scaler's index in the list.
      EXPECT_TRUE(Scaled(scale, src, s) == expected)
          << s << ", scaler " << &scale - scalers.begin();
    }
  }
}

// Each scaler gets the full list of sizes, so the upscalers are also asked to shrink and the
// downscalers to enlarge.
const std::initializer_list<Scaler<u8>> kScalers8 = {Img_Upscale8u, Img_Upscale8u4xParallel};
const std::initializer_list<Scaler<u16>> kScalers16 = {Img_Upscale16u, Img_Upscale16uParallel,
                                                       Img_Upscale16u4xParallel, Img_Downscale16u,
                                                       Img_Downscale16uParallel};

TEST(PlaneScalers, EveryPathEqualsTheGenericResampler) {
  ExpectSameSamples(kScalers8, Generic<Img_Resample8u, u8>, SizesOfEveryPath());
  ExpectSameSamples(kScalers16, Generic<Img_Resample16u, u16>, SizesOfEveryPath());
}

TEST(PlaneScalers, ThreadedFrontsEqualTheirSerialTwinsOverSeveralBands) {
  // None of the heights below is a multiple of three, so three threads cannot get bands of equal
  // height.
  const ScopedTeamSize team(3);
  ExpectSameSamples<u8>({Img_Upscale8u4xParallel}, Img_Upscale8u, {{151, 83, 604, 332}});
  ExpectSameSamples<u16>({Img_Upscale16uParallel}, Img_Upscale16u,
                         {{151, 83, 604, 332}, {301, 167, 602, 334}});
  ExpectSameSamples<u16>({Img_Downscale16uParallel}, Img_Downscale16u, {{602, 334, 301, 167}});
}

TEST(PlaneScalers, OutputsLieAtTheirPixelCentres) {
  const struct {
    int from, to;
    std::vector<u16> firstPositions;  // in 1/256 of a source sample
  } cases[] = {
      {1, 2, {0, 64, 192, 320}},
      {1, 3, {0, 0, 85, 170, 256}},
      {1, 4, {0, 0, 32, 96, 160, 224, 288}},
      {1, 6, {0, 0, 0, 21, 64, 106, 149, 192, 234, 277}},
      {2, 3, {0, 128, 298, 469, 640}},
      {8, 9, {0, 213, 440, 668, 896, 1123, 1351, 1578, 1806, 2033, 2261}},
      {5, 9, {0, 86, 228, 370, 512, 654, 796, 938, 1080, 1223, 1365, 1507, 1649, 1792}},
  };
  for (const auto& c : cases) {
    // Column i of the ramp holds 256 * i, so an output reads as its own source position, (i + 0.5)
    // * from / to - 0.5, clamped to the image and within one unit. For 1:2, output 1 lies at 0.25,
    // which is 64, and output 0 would lie at -0.25 and becomes 0.
    const Sizes s{4 * c.from, c.from, 4 * c.to, c.to};
    std::vector<u16> ramp(Area(s.srcW, s.srcH));
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = 256 * (i % s.srcW);
    std::vector<u16> positions = Scaled(Img_Upscale16u, ramp, s);
    EXPECT_EQ(positions.back(), ramp.back()) << s;
    positions.resize(c.firstPositions.size());
    EXPECT_EQ(positions, c.firstPositions) << s;
  }
}

TEST(PlaneScalers, EightByThreeDerivesTheSourceHeight) {
  const std::vector<u8> column = {10, 20, 30, 40, 50, 60};
  const u8 enlarged[] = {10, 11, 14, 18, 22, 26, 29, 33, 37, 41, 44, 48, 52, 56, 59, 60};
  std::vector<u8> src, expected;
  for (const u8 sample : column) src.insert(src.end(), 3, sample);
  for (const u8 sample : enlarged) expected.insert(expected.end(), 8, sample);
  // No source height is passed: 16 rows at 3:8 imply 6. Output row 1 lies at 1.5 * 3 / 8 - 0.5 =
  // 0.0625, so 10.625 rounds to 11.
  EXPECT_EQ(Written<u8>({8, 16}, [&](u8* dst) { Img_Upscale8u8by3(dst, src.data(), 3, 8, 16); }),
            expected);
}

TEST(PlaneScalers, ShrinkingRoundsAfterEachPassAndFavoursTheLastOfThree) {
  // The pair 0, 1 averages to 0.5 and rounds to 1, and the second pass does the same again,
  // although the true mean is 0.25. In the next case 256 in the last of three gives 86, not the 85
  // of an even third.
  EXPECT_THAT(Scaled<u16>(Img_Downscale16u, {0, 0, 0, 1}, {2, 2, 1, 1}), ElementsAre(1));
  EXPECT_THAT(Scaled<u16>(Img_Downscale16u, {0, 0, 256, 0, 0, 256, 0, 0, 256}, {3, 3, 1, 1}),
              ElementsAre(86));
}

TEST(PlaneScalers, ThreePlanesAreResizedEachOnItsOwn) {
  for (const Sizes s : {Sizes{15, 9, 40, 24}, {26, 14, 13, 7}, {9, 8, 20, 5}, {7, 5, 7, 5}}) {
    const std::vector<u8> src = Random().Samples<u8>(Area(s.srcW, 3 * s.srcH));
    std::vector<u8> expected(Area(s.dstW, 3 * s.dstH));
    for (int plane = 0; plane < 3; ++plane) {
      Generic<Img_Resample8u>(&expected[plane * Area(s.dstW, s.dstH)],
                              &src[plane * Area(s.srcW, s.srcH)], s.srcW, s.srcH, s.dstW, s.dstH);
    }
    const auto resize = [&](u8* dst) {
      // This function takes the destination size before the source size, unlike the scalers above.
      Img_Resize3Planes8u(dst, src.data(), s.dstW, s.dstH, s.srcW, s.srcH);
    };
    EXPECT_EQ(Written<u8>({s.dstW, 3 * s.dstH}, resize), expected) << s;
  }
}

TEST(PlaneScalers, EmptySizesWriteNothing) {
  for (const Sizes s : kEmptySizes) {
    SCOPED_TRACE(s);
    Written<u8>({0, 0}, [&](u8* dst) {
      for (const auto scale : kScalers8) scale(dst, nullptr, s.srcW, s.srcH, s.dstW, s.dstH);
      Img_Resize3Planes8u(dst, nullptr, s.dstW, s.dstH, s.srcW, s.srcH);
    });
    Written<u16>({0, 0}, [&](u16* dst) {
      for (const auto scale : kScalers16) scale(dst, nullptr, s.srcW, s.srcH, s.dstW, s.dstH);
    });
  }
}

}  // namespace
}  // namespace rq::test
