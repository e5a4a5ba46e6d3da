/*
 * Checks how a second disparity map, `checked`, is merged into `map` within a face rectangle. The
 * fixture sets up the matching context and holds full-size images; Refined() works on a copy of
 * `map`, so one test can call it repeatedly. Tests paint patches relative to the face and compare
 * the result with the expected map.
 */
#include "refinement/output/face_refine.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <vector>

#include "base/plane.h"
#include "matching/workspace.h"

namespace rq {
namespace {

constexpr int kWidth = 80;
constexpr int kHeight = 60;
constexpr FaceRect kFace{.x = 20, .y = 8, .w = 44, .h = 40};

class FaceRefine : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(Sm_Context_Init(kWidth, kHeight, 0, kColourModeBoth, -7, 0, 0, 0), kPipeOk);
  }

  /// Fills a rectangle given relative to the face.
  template <typename T>
  static void Paint(std::vector<T>& image, FaceRect area, int value, int plane = 0) {
    const Plane<T> canvas = Plane<T>{image.data(), kWidth, kHeight}.Channel(plane);
    for (int y = 0; y < area.h; ++y) {
      std::fill_n(&canvas.At(kFace.x + area.x, kFace.y + area.y + y), area.w, value);
    }
  }

  std::vector<u16> Refined(FaceRect rect = kFace) const {
    std::vector<u16> refined = map;
    Ref_FaceRect_Refine(refined.data(), checked.data(), confidence.data(), guide.data(), nullptr,
                        rect);
    return refined;
  }

  std::vector<u16> map = std::vector<u16>(kWidth * kHeight, 100);
  // The 900 outside the painted face must not reach the result, which the comparisons of whole
  // maps would show.
  std::vector<u16> checked = std::vector<u16>(map.size(), 900);
  std::vector<u8> confidence = std::vector<u8>(map.size(), 0);
  std::vector<u8> guide = std::vector<u8>(3 * map.size(), 128);
  ScopedContextRelease release;
};

TEST_F(FaceRefine, BlendsAlongTheBorderAndTakesTheLargerInside) {
  Paint(checked, {0, 0, 44, 40}, 200);
  Paint(checked, {30, 10, 4, 4}, kDispNone);
  Paint(map, {10, 10, 3, 3}, 250);

  std::vector<u16> expected(map.size(), 100);
  // Along the border the result is a blend, 100 + 0.7 * (200 - 100) = 170. The band is two pixels
  // wide at the left and top, and one at the right and bottom.
  Paint(expected, {0, 0, 44, 40}, 170);
  Paint(expected, {2, 2, 41, 37}, 200);
  // Inside, the larger of both maps wins, so 250 stays over 200. The hole painted into `checked`
  // leaves no trace, as its surroundings have the same colour and supply 200.
  Paint(expected, {10, 10, 3, 3}, 250);
  EXPECT_EQ(Refined(), expected);
  // The shared parameters must describe the whole image again after the call, not the face.
  const SmParams& params = *Sm_Params_Get();
  EXPECT_EQ(std::tuple(params.width, params.height, params.pixelCount),
            std::tuple(kWidth, kHeight, map.size()));
}

TEST_F(FaceRefine, KeepsTheMapWhereAColourHasNoValue) {
  Paint(checked, {0, 0, 44, 40}, 200);
  Paint(checked, {0, 0, 12, 12}, kDispNone);
  // The corner gets a colour of its own in the third plane, and every pixel of that colour is a
  // hole, so nothing can supply a value there.
  Paint(guide, {0, 0, 12, 12}, 30, 2);
  const std::vector<u16> refined = Refined();
  const auto face = ConstPlane16{refined.data(), kWidth, kHeight}.Window(kFace.x, kFace.y, 44, 40);
  EXPECT_EQ(face.At(0, 0), 100);
  EXPECT_EQ(face.At(11, 11), 100);
  EXPECT_EQ(face.At(12, 11), 200);
}

TEST_F(FaceRefine, TrustsEveryValueAtLeastAtLevelFour) {
  for (i16 x = 0; x < 44; x += 2) {
    Paint(checked, {x, 0, 1, 40}, 240);
    Paint(confidence, {x, 0, 1, 40}, 7);
  }
  // The odd columns keep 900 at confidence 0, which weighs as 4 against the 7 of the even ones:
  // (1680 + 3600) / 11 = 480.
  EXPECT_EQ(Refined()[30 * kWidth + 40], (7 * 240 + 4 * 900) / 11);
}

TEST_F(FaceRefine, IgnoresAnEmptyRectangle) {
  for (const FaceRect rect : {FaceRect{5, 5, 0, 0}, {5, 5, 0, 3}, {5, 5, -2, -2}}) {
    EXPECT_EQ(Refined(rect), map);
  }
}

}  // namespace
}  // namespace rq
