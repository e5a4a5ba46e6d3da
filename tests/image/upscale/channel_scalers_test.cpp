#include <algorithm>

#include "image/resize.h"
#include "image/upscale/channel_resamplers.h"
#include "image/upscale/channel_rows.h"
#include "image/upscale/clamped_enlargers.h"
#include "tests/image/scaler_checks.h"
#include "tests/support/threads.h"

namespace rq::test {
namespace {

using testing::Each;
using testing::ElementsAre;
using Line = std::vector<i64>;

/// Samples as channel 1 of an interleaved plane whose memory ends with the last of them.
template <typename T>
class Interleaved {
 public:
  Interleaved(const std::vector<T>& samples, int width, int stride) {
    const Layout layout{width, static_cast<int>(samples.size()) / width, 2, stride};
    memory_ = Random(9).Samples<T>(layout.Index(width - 1, layout.height - 1) + 2);
    for (int i = 0; i < width * layout.height; ++i) {
      memory_[1 + layout.Index(i % width, i / width)] = samples[i];
    }
  }

  const T* data() const { return memory_.data() + 1; }

 private:
  std::vector<T> memory_;
};

/// Between planes with padded rows. Only the 8-bit destination has a single channel.
template <typename T, typename Resample>
std::vector<T> Resampled(Resample resample, const std::vector<T>& samples, Sizes s) {
  const Interleaved<T> src(samples, s.srcW, s.srcW + 3);
  const Layout layout{s.dstW, s.dstH, sizeof(T) == 1 ? 1 : 2, s.dstW + 2};
  const ResizeParams params = Img_ResizeParams_Build(s.srcW, s.srcH, s.dstW, s.dstH);
  return Written<T>(layout, [&](T* dst) {
    resample(dst, src.data(), s.srcW, s.srcH, s.dstW, s.dstH, s.srcW + 3, layout.stride, &params);
  });
}

template <typename T>
std::vector<T> Scaled(Scaler<T> scale, const std::vector<T>& samples, Sizes s) {
  const Interleaved<T> src(samples, s.srcW, s.srcW);
  return Written<T>({s.dstW, s.dstH, 2},
                    [&](T* dst) { scale(dst, src.data(), s.srcW, s.srcH, s.dstW, s.dstH); });
}

/// Output j of m lies at (j - 1/2) n / m + 1/2, floored to 1/256.
Line EnlargePlainly(const Line& in, int m) {
  const i64 n = std::ssize(in);
  Line out(m);
  for (i64 j = 0; j < m; ++j) {
    const i64 position = 128 * ((2 * j - 1) * n + m) / m, fraction = position % 256;
    const i64 a = in[std::min(position / 256, n - 1)], b = in[std::min(position / 256 + 1, n - 1)];
    out[j] = ((256 - fraction) * a + fraction * b + 128) >> 8;
  }
  return out;
}

/// Columns first, whose samples are read as `Read` and whose results are limited, then rows.
template <typename Read, typename T>
std::vector<T> EnlargePlainly(const std::vector<T>& src, Sizes s, i64 limit) {
  std::vector<Line> rows(s.dstH);
  for (int x = 0; x < s.srcW; ++x) {
    Line column;
    for (int y = 0; y < s.srcH; ++y) column.push_back(static_cast<Read>(src[y * s.srcW + x]));
    column = EnlargePlainly(column, s.dstH);
    for (int y = 0; y < s.dstH; ++y) rows[y].push_back(std::clamp<i64>(column[y], 0, limit));
  }
  std::vector<T> out;
  for (const Line& row : rows) {
    for (const i64 sample : EnlargePlainly(row, s.dstW)) out.push_back(static_cast<T>(sample));
  }
  return out;
}

TEST(ChannelResamplers, EnlargeByTheirOwnAlignmentWithinTheirLimits) {
  Random random;
  // The widths' phases leave no remainder, which a row would carry differently from a column.
  for (const Sizes s : {Sizes{1, 1, 5, 3}, {37, 5, 74, 12}, {21, 7, 56, 7}, {19, 3, 19, 31}}) {
    SCOPED_TRACE(s);
    const size_t count = Area(s.srcW, s.srcH);
    const auto bytes = random.Samples<u8>(count);
    EXPECT_EQ(Resampled(Img_ResampleChannel8u, bytes, s), EnlargePlainly<u8>(bytes, s, 255));
    const auto words = random.Samples<u16>(count);
    EXPECT_EQ(Resampled(Img_ResampleChannel16u, words, s), EnlargePlainly<i16>(words, s, 32767));
    const auto wide = random.Samples<u32>(count, -20000, 100000);
    EXPECT_EQ(Resampled(Img_ResampleChannel32u, wide, s), EnlargePlainly<i32>(wide, s, 67584));
  }
}

TEST(ChannelResamplers, RowsAndColumnsStartWithOppositeRemainders) {
  EXPECT_THAT(Resampled<u8>(Img_ResampleChannel8u, {0, 255, 0}, {3, 1, 7, 1}),
              ElementsAre(73, 181, 219, 110, 1, 0, 0));
  EXPECT_THAT(Resampled<u8>(Img_ResampleChannel8u, {0, 255, 0}, {1, 3, 1, 7}),
              ElementsAre(73, 181, 219, 110, 0, 0, 0));
}

TEST(ChannelResamplers, ShrinkAsPlanesDoWithoutALimit) {
  for (const Sizes s : {Sizes{7, 6, 3, 3}, {45, 23, 44, 2}, {70, 9, 1, 8}}) {
    SCOPED_TRACE(s);
    const auto bytes = Random().Samples<u8>(Area(s.srcW, s.srcH));
    std::vector<u8> expectedBytes(Area(s.dstW, s.dstH));
    Img_Resize8u(expectedBytes.data(), bytes.data(), s.srcW, s.srcH, s.dstW, s.dstH);
    EXPECT_EQ(Resampled(Img_ResampleChannel8u, bytes, s), expectedBytes);

    const auto words = Random().Samples<u16>(bytes.size());
    const ResizeParams params = Img_ResizeParams_Build(s.srcW, s.srcH, s.dstW, s.dstH);
    std::vector<u16> expected(expectedBytes.size());
    Img_Resample16u(expected.data(), words.data(), s.srcW, s.srcH, s.dstW, s.dstH, s.srcW, s.dstW,
                    &params);
    EXPECT_EQ(Resampled(Img_ResampleChannel16u, words, s), expected);
  }
  EXPECT_THAT(Resampled<u32>(Img_ResampleChannel32u, {70000, 10, 80000, 20}, {2, 2, 4, 1}),
              ElementsAre(56254, 18761, 15, 15));
}

TEST(ChannelResamplers, QuarterEqualsThePlanesAndIgnoresSpareColumns) {
  const Sizes s{4 * 35 + 3, 12, 35, 3};
  const auto samples = Random().Samples<u8>(Area(s.srcW, s.srcH));
  const ResizeParams params = Img_ResizeParams_Build(4 * s.dstW, s.srcH, s.dstW, s.dstH);
  std::vector<u8> expected(Area(s.dstW, s.dstH));
  Img_Resample8u(expected.data(), samples.data(), 4 * s.dstW, s.srcH, s.dstW, s.dstH, s.srcW,
                 s.dstW, &params);
  EXPECT_EQ(Scaled(Img_Shrink4xChannel8u, samples, s), expected);
}

TEST(ChannelResamplers, QuarterWritesEveryRowWhateverTheSourceHeightSays) {
  // A box with three columns of 1, 1, 0, 0 from top to bottom and one of 0 averages to 1, as each
  // direction rounds; beside it a box of 200.
  std::vector<u8> samples(8 * 4, 200);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) samples[8 * y + x] = x < 3 && y < 2;
  }
  for (const int srcH : {4, 1, 0, -4}) {
    EXPECT_THAT(Scaled(Img_Shrink4xChannel8u, samples, {8, srcH, 2, 1}), ElementsAre(1, 200))
        << srcH;
  }
}

TEST(ChannelRows, HorizontalPasses) {
  const auto row = [](auto pass, const std::vector<u8>& src, int dstW) {
    const int srcW = static_cast<int>(src.size());
    const ResizeAxis a = BuildResizeAxis(srcW, dstW);
    return Written<u8>({dstW, 1}, [&](u8* dst) {
      pass(dst, src.data(), a.step, a.den, a.stepRem, a.phase, a.phaseRem, dstW, srcW);
    });
  };
  EXPECT_THAT(row(Img_RowArea8u, {10, 20, 30, 40, 50, 60, 70}, 3), ElementsAre(17, 40, 63));
  EXPECT_THAT(row(Img_RowLerp8u, {0, 255, 0}, 7), ElementsAre(73, 181, 219, 110, 1, 0, 0));
}

TEST(ChannelRows, VerticalSteps) {
  const u8 plain[] = {10, 255}, upper[] = {21, 99, 255}, lower[] = {200, 99, 0};
  u32 sums[] = {100, 0};
  Img_RowAccumulate8u(sums, plain, 156, 2);
  EXPECT_THAT(
      Written<u8>({2, 1}, [&](u8* dst) { Img_RowEmitChannel8u(dst, sums, upper, 100, 3, 2); }),
      ElementsAre(15, 255));
  EXPECT_THAT(sums, ElementsAre(63, 765));
  EXPECT_THAT(
      Written<u8>({2, 1}, [&](u8* dst) { Img_RowBlendChannel8u(dst, upper, lower, 64, 2); }),
      ElementsAre(66, 191));
}

TEST(ClampedEnlargers, FollowThePlainDefinitionOnBothSidesOfTheLimit) {
  const ScopedTeamSize team(3);
  Random random;
  for (const auto& [w, h] : {std::pair{1, 1}, {2, 2}, {3, 20}, {37, 3}, {171, 110}}) {
    const Sizes twice{w, h, 2 * w, 2 * h}, fourTimes{w, h, 4 * w, 4 * h};
    SCOPED_TRACE(twice);
    const int limit = 32 * std::max(w, h);
    auto words = random.Samples<u16>(Area(w, h), 0, 3 * limit);
    words.front() = 65535;
    EXPECT_TRUE(Scaled(Img_Upscale2xClamped16u, words, twice) ==
                EnlargePlainly<u16>(words, twice, limit));
    EXPECT_TRUE(Scaled(Img_Upscale4xClamped16u, words, fourTimes) ==
                EnlargePlainly<u16>(words, fourTimes, 64 * w));

    auto wide = random.Samples<u32>(Area(w, h), -limit, 2 * limit);
    wide.front() = 1 << 24;
    EXPECT_TRUE(Scaled(Img_Upscale2xClamped32u, wide, twice) ==
                EnlargePlainly<i32>(wide, twice, limit));
  }
}

TEST(ClampedEnlargers, WideSamplesKeepTheLimitOfAWideDestination) {
  // A destination 2^20 wide has the limit 2^24, at which sums in 1/256 of a sample need 33 bits.
  const Sizes s{1 << 19, 2, 1 << 20, 4};
  const int limit = 16 << 20;
  auto wide = Random().Samples<u32>(Area(s.srcW, s.srcH), -limit, 2 * limit);
  for (const int x : {0, 1, 2, s.srcW - 1}) wide[x] = limit + x - 1;
  wide[3] = 0xFFFFFFFF;
  EXPECT_TRUE(Scaled(Img_Upscale2xClamped32u, wide, s) == EnlargePlainly<i32>(wide, s, limit));
}

TEST(ClampedEnlargers, WorkedValues) {
  EXPECT_THAT(Scaled<u16>(Img_Upscale2xClamped16u, {0, 40, 20, 60}, {2, 2, 4, 4}),
              ElementsAre(15, 35, 45, 45, 25, 45, 55, 55, 30, 50, 60, 60, 30, 50, 60, 60));
  EXPECT_THAT(Scaled<u32>(Img_Upscale2xClamped32u, {0x7FFFFFFF}, {1, 1, 2, 2}), Each(32));
  const u16 row[] = {10, 20, 30};
  EXPECT_THAT(
      Written<u16>({12, 1, 2}, [&](u16* dst) { Img_RowUpscale4x16uStride2(dst, row, 12, 3); }),
      ElementsAre(14, 16, 19, 21, 24, 26, 29, 30, 30, 30, 30, 30));
  EXPECT_THAT(
      Written<u16>({6, 1, 2}, [&](u16* dst) { Img_RowUpscale4x16uStride2(dst, row, 6, 3); }),
      ElementsAre(14, 16, 19, 30, 30, 30))
      << "a row that is too short is not overrun";
}

TEST(ChannelScalers, EmptySizesWriteNothing) {
  for (const Sizes s : kEmptySizes) {
    SCOPED_TRACE(s);
    const ResizeParams params = Img_ResizeParams_Build(s.srcW, s.srcH, s.dstW, s.dstH);
    const auto scale = [&](auto scaler, auto* dst, auto... more) {
      scaler(dst, nullptr, s.srcW, s.srcH, s.dstW, s.dstH, more...);
    };
    Written<u8>({0, 0}, [&](u8* dst) {
      scale(Img_ResampleChannel8u, dst, s.srcW, s.dstW, &params);
      // The quarter reads its source whatever its height says, so it is empty only without a
      // destination.
      if (std::min(s.dstW, s.dstH) < 1) scale(Img_Shrink4xChannel8u, dst);
    });
    Written<u16>({0, 0}, [&](u16* dst) {
      scale(Img_ResampleChannel16u, dst, s.srcW, s.dstW, &params);
      scale(Img_Upscale2xClamped16u, dst);
      scale(Img_Upscale4xClamped16u, dst);
    });
    Written<u32>({0, 0}, [&](u32* dst) {
      scale(Img_ResampleChannel32u, dst, s.srcW, s.dstW, &params);
      scale(Img_Upscale2xClamped32u, dst);
    });
  }
}

}  // namespace
}  // namespace rq::test
