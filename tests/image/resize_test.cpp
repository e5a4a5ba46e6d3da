#include "image/resize.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include "image/fixed_ratio.h"
#include "image/variants/row_lerp.h"
#include "image/variants/shrink.h"
#include "tests/image/scaler_checks.h"
#include "tests/support/random.h"
#include "tests/support/threads.h"

namespace rq {
namespace {

using test::Sizes;
using testing::ElementsAre;
using Line = std::vector<u32>;

/// Source sample i covers the output axis from floor(256 i m / n) on, in 1/256 of an output.
Line ShrinkPlainly(const Line& in, int m) {
  const int n = static_cast<int>(in.size());
  Line out(m);
  for (int i = 0; i < n; ++i) {
    const int from = 256 * i * m / n;
    const int to = 256 * (i + 1) * m / n;
    for (int j = from / 256; j * 256 < to; ++j) {
      out[j] += (std::min(to, 256 * (j + 1)) - std::max(from, 256 * j)) * in[i];
    }
  }
  for (u32& sum : out) sum = (sum + 128) >> 8;
  return out;
}

/// Output j lies at (j + 1/2) n / m - 1/2. The start and the step are truncated toward zero, and
/// their remainders count once their sum is positive.
Line EnlargePlainly(const Line& in, int m) {
  const int n = static_cast<int>(in.size());
  Line out(m);
  for (int j = 0; j < m; ++j) {
    const int carries = std::max(128 * (n - m) % m + j * (256 * n % m), 0) / m;
    const int position = std::max(128 * (n - m) / m + j * (256 * n / m) + carries, 0);
    const u32 fraction = position % 256;
    const u32 next = in[std::min(position / 256 + 1, n - 1)];
    out[j] = ((256 - fraction) * in[position / 256] + fraction * next + 128) >> 8;
  }
  return out;
}

/// Resizes each column of a plane `width` wide to `length`, and returns the columns as rows.
template <typename T>
std::vector<T> ResizeColumnsIntoRows(const std::vector<T>& plane, int width, int length) {
  std::vector<T> rows;
  for (int x = 0; x < width; ++x) {
    Line column;
    for (size_t i = x; i < plane.size(); i += width) column.push_back(plane[i]);
    const bool shrinks = length < static_cast<int>(column.size());
    const Line row = shrinks ? ShrinkPlainly(column, length) : EnlargePlainly(column, length);
    rows.insert(rows.end(), row.begin(), row.end());
  }
  return rows;
}

template <typename T>
std::vector<T> ResizePlainly(const std::vector<T>& src, Sizes s) {
  return ResizeColumnsIntoRows(ResizeColumnsIntoRows(src, s.srcW, s.dstH), s.dstH, s.dstW);
}

template <typename T>
std::vector<T> Noise(Sizes s) {
  return test::Random(s.srcW).Samples<T>(Area(s.srcW, s.srcH));
}

template <typename T, typename Resampler>
std::vector<T> Resampled(Resampler resample, const std::vector<T>& src, Sizes s) {
  const ResizeParams params = Img_ResizeParams_Build(s.srcW, s.srcH, s.dstW, s.dstH);
  std::vector<T> dst(Area(s.dstW, s.dstH));
  resample(dst.data(), src.data(), s.srcW, s.srcH, s.dstW, s.dstH, s.srcW, s.dstW, &params,
           Threading::kSerial);
  return dst;
}

std::vector<u8> Resized(const std::vector<u8>& src, Sizes s) {
  std::vector<u8> dst(Area(s.dstW, s.dstH));
  Img_Resize8u(dst.data(), src.data(), s.srcW, s.srcH, s.dstW, s.dstH);
  return dst;
}

TEST(ResizeParams, HoldsTheWalkOfEachAxis) {
  const auto fields = [](const ResizeAxis& a) {
    return std::tuple(a.enlarge, a.phase, a.step, a.stepRem, a.den, a.phaseRem);
  };
  const ResizeParams params = Img_ResizeParams_Build(3, 5, 5, 3);
  EXPECT_EQ(fields(params.horz), std::tuple(1u, -51, 153, 3, 5, -1));
  EXPECT_EQ(fields(params.vert), std::tuple(0u, 153, 153, 3, 5, 3));
  EXPECT_EQ(params.horzScale, 153.6);
  EXPECT_EQ(params.vertScale, 153.6);
}

TEST(Resample, GivesWorkedValues) {
  const auto row = [](const std::vector<u16>& src, int dstW) {
    return Resampled(Img_Resample16u, src, {static_cast<int>(src.size()), 1, dstW, 1});
  };
  EXPECT_THAT(row({0, 256, 0, 0, 0}, 3), ElementsAre(103, 51, 0));
  EXPECT_THAT(row({0, 0, 0, 256, 0}, 3), ElementsAre(0, 52, 102));
  EXPECT_THAT(row({0, 256}, 4), ElementsAre(0, 64, 192, 256));
  EXPECT_THAT(row({0, 256, 0}, 5), ElementsAre(0, 102, 256, 103, 0));
  EXPECT_THAT(Resized({0, 1, 0, 0}, {2, 2, 1, 1}), ElementsAre(1)) << "each pass rounds";
}

TEST(Resample, EqualsThePlainDefinition) {
  std::vector<Sizes> cases = {{1, 1, 7, 3},   {1, 9, 5, 4},     {9, 1, 4, 5},    {37, 5, 37, 5},
                              {700, 3, 2, 9}, {2, 600, 600, 1}, {1100, 7, 40, 2}};
  test::Random random;
  const auto length = [&] { return static_cast<int>(random.Integer(1, 70)); };
  for (int i = 0; i < 60; ++i) cases.push_back({length(), length(), length(), length()});
  for (const Sizes s : cases) {
    EXPECT_EQ(Resized(Noise<u8>(s), s), ResizePlainly(Noise<u8>(s), s)) << s;
    EXPECT_EQ(Resampled(Img_Resample16u, Noise<u16>(s), s), ResizePlainly(Noise<u16>(s), s)) << s;
  }
}

TEST(Resample, KeepsToItsStridesAndStartColumn) {
  const std::vector<u8> src = {10, 20, 40, 60, 99, 30, 40, 60, 80};
  ResizeParams params = Img_ResizeParams_Build(4, 2, 2, 2);
  std::vector<u8> dst(5, 7);
  Img_Resample8u(dst.data(), src.data(), 4, 2, 2, 2, 5, 3, &params);
  EXPECT_THAT(dst, ElementsAre(15, 50, 7, 35, 70));
  params.horzStart = 1;
  Img_Resample8u(dst.data(), src.data(), 4, 2, 2, 2, 5, 3, &params);
  EXPECT_THAT(dst, ElementsAre(30, 60, 7, 50, 80));
}

TEST(Resize, WritesNothingForAnEmptyPlane) {
  for (const Sizes s : test::kEmptySizes) {
    SCOPED_TRACE(s);
    test::Written<u8>({0, 0},
                      [&](u8* dst) { Img_Resize8u(dst, nullptr, s.srcW, s.srcH, s.dstW, s.dstH); });
  }
}

template <int kSources, int kOutputs>
void ExpectRatioEqualsGeneric() {
  for (const int periods : {1, 2, 3, 15, 16, 33, 71}) {
    const Sizes s{periods * kSources, 3 * kSources, periods * kOutputs, 3 * kOutputs};
    const std::vector<u8> src = Noise<u8>(s);
    const std::vector<u8> generic = Resampled(Img_Resample8u, src, s);
    std::vector<u8> dst(generic.size());
    EXPECT_TRUE((ResizeIfRatio<kSources, kOutputs, u8>(
        {dst.data(), s.dstW, s.dstH}, {src.data(), s.srcW, s.srcH}, Threading::kSerial)));
    EXPECT_EQ(dst, generic) << s;
    EXPECT_EQ(Resized(src, s), generic) << s;
  }
}

TEST(Resize, FixedRatiosEqualTheGenericResampler) {
  ExpectRatioEqualsGeneric<2, 1>();
  ExpectRatioEqualsGeneric<3, 1>();
  ExpectRatioEqualsGeneric<4, 1>();
  ExpectRatioEqualsGeneric<6, 1>();
  ExpectRatioEqualsGeneric<5, 4>();
  ExpectRatioEqualsGeneric<8, 3>();
  ExpectRatioEqualsGeneric<16, 3>();
  ExpectRatioEqualsGeneric<1, 4>();
  ExpectRatioEqualsGeneric<5, 9>();
}

TEST(Resize, IsTheSameOnAnyTeam) {
  for (const Sizes s : {Sizes{640, 480, 320, 240}, {640, 480, 320, 160}}) {
    const std::vector<u8> src = Noise<u8>(s);
    EXPECT_TRUE(test::SameOnAnyTeam([&] { return Resized(src, s); })) << s;
    EXPECT_EQ(Resized(src, s), ResizePlainly(src, s)) << s;
  }
}

TEST(Shrink, SingleRatioFormsEqualTheResize) {
  for (const Sizes s : {Sizes{16, 8, 4, 2}, {16, 9, 4, 2}, {532, 400, 133, 100}}) {
    std::vector<u8> dst(Area(s.dstW, s.dstH));
    Img_Downscale4x8u(dst.data(), Noise<u8>(s).data(), s.srcW, s.srcH, s.dstW, s.dstH);
    EXPECT_EQ(dst, Resized(Noise<u8>(s), s)) << s;
  }
  const Sizes s{20, 15, 16, 12};
  std::vector<u8> dst(Area(s.dstW, s.dstH));
  Img_Shrink5to4x8u(dst.data(), Noise<u8>(s).data(), s.srcW, 0, s.dstW, s.dstH);
  EXPECT_EQ(dst, Resized(Noise<u8>(s), s));
}

TEST(RowLerp, InterleavedFormsStartAtMinusThePhase) {
  const auto enlarged = [](auto lerp, auto src, int count, int elements) {
    const int srcLen = static_cast<int>(src.size());
    const ResizeAxis a = BuildResizeAxis(srcLen, count);
    decltype(src) dst(elements, 7);
    lerp(dst.data(), src.data(), a.step, a.den, a.stepRem, a.phase, a.phaseRem, count, srcLen);
    return dst;
  };
  EXPECT_THAT(enlarged(Img_RowLerp16u, std::vector<u16>{0, 256, 0}, 5, 5),
              ElementsAre(0, 102, 256, 103, 0));
  EXPECT_THAT(enlarged(Img_RowLerp16uStride2, std::vector<u16>{0, 255, 0}, 7, 13),
              ElementsAre(73, 7, 181, 7, 219, 7, 110, 7, 1, 7, 0, 7, 0));
  EXPECT_THAT(enlarged(Img_RowLerp32uStride2, std::vector<u32>{0, 16'000'000}, 4, 7),
              ElementsAre(4'000'000, 7, 12'000'000, 7, 16'000'000, 7, 16'000'000));
}

}  // namespace
}  // namespace rq
