/*
 * Runs the complete matcher on synthetic stereo pairs whose disparity is known. StereoPair makes
 * the left image by shifting the right one, Match calls a driver and collects both disparity maps
 * and the confidence, and the tests compare these with the truth, between team sizes and between
 * the two drivers.
 */
#include "matching/match.h"

#include "matching/variants/match16.h"
#include "tests/matching/matcher_setup.h"
#include "tests/support/threads.h"

namespace rq::test {
namespace {

struct Result {
  Words left;
  Words right;
  Bytes confidence;

  bool operator==(const Result&) const = default;
};

template <typename Driver>
Result Match(const Matcher& m, const Driver& driver, const Image& left, const Image& right) {
  Result result{Words(m.pixels), Words(m.pixels), {}};
  EXPECT_EQ(driver(result.left.data(), result.right.data(), left.data(), right.data()), kPipeOk);
  // The confidence lives in the shared workspace, so it is copied before another run can overwrite
  // it.
  result.confidence = m.Copy(m.workspace.matchConfidence);
  return result;
}

/// The upper half lies at disparity 5 and has a patch of stripes; the lower half lies at 11.
int TrueDisparity(const Matcher& m, int y) { return y < m.height / 2 ? 5 : 11; }

std::pair<Image, Image> StereoPair(const Matcher& m) {
  Random random;
  // Its differences stay between the valleys and the peaks that count as repetition.
  Image right = NoiseImage(random, m.width + m.extra, m.height, 66, /*outlierRate=*/100000);
  Image left{m.width, m.height};
  for (int channel = 0; channel < 3; ++channel) {
    m.ForEachPixel([&](int x, int y) {
      // The stripes go into the right image before the left is sampled from it, so both views show
      // them, 5 columns apart.
      if (x >= 25 && x < 55 && y >= 4 && y < 18) right.Sample(channel, x, y) = x / 2 % 2 * 200;
    });
    m.ForEachPixel([&](int x, int y) {
      left.Sample(channel, x, y) = right.At(channel, x + TrueDisparity(m, y), y);
    });
  }
  return {left, right};
}

TEST(Match, FindsTheDisparitiesOfBothViewsAlsoInsideStripes) {
  for (const int extra : {0, 16, 40}) {
    SCOPED_TRACE(extra);
    const Matcher m({75, 44, 16, extra});
    const auto images = StereoPair(m);
    const Result result = Match(m, Sm_Match, images.first, images.second);
    int wrong = 0;
    m.ForEachPixel([&](int x, int y) {
      const int disparity = TrueDisparity(m, y);
      // Leaves out pixels near the image borders, those whose match falls there, and the rows
      // around the change of disparity.
      if (std::abs(y - m.height / 2) < 4 || x < 4 || x + disparity >= m.width - 4) return;
      // Results count in sixteenths of an entry: disparity 5 of 16 is entry 10, thus 160. The
      // tolerance of 8 is half an entry.
      const int code = (m.count - 1 - disparity) * 16;
      wrong += std::abs(result.left[m.Pixel(x, y)] - code) > 8;
      wrong += std::abs(result.right[m.Pixel(x + disparity, y)] - code) > 8;
    });
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(result.confidence[m.Pixel(30, 35)], 7);
  }
}

TEST(Match, IsTheSameOnAnyTeamAndWithWiderCosts) {
  // An image of width 0 must also succeed, and one of two rows has fewer rows than a larger team
  // has threads.
  for (const Shape shape : {Shape{75, 44, 24, 24}, Shape{1, 1, 8, 8}, Shape{2, 80, 8, 8},
                            Shape{80, 2, 8}, Shape{3, 3, 128, 128}, Shape{0, 80, 8, 8}}) {
    SCOPED_TRACE(shape);
    Matcher m(shape);
    m.UseLargeCensus();
    const auto images = StereoPair(m);
    const auto match = [&](const auto& driver) {
      return Match(m, driver, images.first, images.second);
    };
    for (const u8 method : {kMaskByRepetition, kMaskByGradient}) {
      m.params.segmentMaskMethod = method;
      EXPECT_TRUE(SameOnAnyTeam([&] { return match(Sm_Match); }));
      EXPECT_EQ(match(Sm_Match16), match(Sm_Match));
    }
  }
}

}  // namespace
}  // namespace rq::test
