// From the calibration to the warped images, against the synthetic module's exact optics.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "rectification/back_warp.h"
#include "rectification/focus.h"
#include "rectification/rectify.h"
#include "tests/rectification/rig.h"

namespace rq::test {
namespace {

// A spot rounds to zero about 6 pixels from its centre, since 255 * exp(-37.4 / 6) is 0.5, so a
// window of this radius holds all of it even if the centre is guessed a pixel off.
constexpr int kSpotRadius = 8;

/// Points all over the main image, from 20 cm to several metres away.
std::vector<SpacePoint> SpreadPoints(const CameraView& main) {
  std::vector<SpacePoint> points;
  for (const f64 y : {0.07, 0.3, 0.5, 0.7, 0.93}) {
    for (const f64 x : {0.06, 0.3, 0.6, 0.88}) {
      // Stepping by 7 modulo 20 meets each remainder once over the 20 points, so depths run from
      // 20 to 20 + 19 * 19 = 381 and neighbours differ strongly: 20, 69, 216, 21.
      const f64 depth = 20 + Square(points.size() * 7 % 20);
      points.push_back(main.PointAt({x * main.size().width, y * main.size().height}, depth));
    }
  }
  return points;
}

// Visits the square of pixels around the centre, cut to whole pixels. Drawing and measuring share
// it, so they agree on the extent of a spot.
template <typename Visit>
void AroundSpot(ImagePoint centre, const Visit& visit) {
  for (int dy = -kSpotRadius; dy <= kSpotRadius; ++dy) {
    for (int dx = -kSpotRadius; dx <= kSpotRadius; ++dx) {
      visit(static_cast<int>(centre.x) + dx, static_cast<int>(centre.y) + dy);
    }
  }
}

/// A black raw image with a soft spot where the camera sees each point.
std::vector<u8> Photograph(const CameraView& view, const std::vector<SpacePoint>& points) {
  std::vector<u8> image(Area(view.size().width, view.size().height));
  for (const SpacePoint& point : points) {
    const ImagePoint spot = view.Project(point);
    AroundSpot(spot, [&](int x, int y) {
      // Values replace what is there instead of adding to it, so the squares of two points must
      // not overlap. Access through at() throws if the index leaves the image.
      image.at(Area(view.size().width, y) + x) =
          std::lround(255 * std::exp(-(Square(x - spot.x) + Square(y - spot.y)) / 6));
    });
  }
  return image;
}

// Finds a spot to a fraction of a pixel as the mean position weighted by brightness. The spot must
// lie within the window around `near`, or there is no weight to divide by.
ImagePoint Centroid(const std::vector<u8>& image, int width, ImagePoint near) {
  f64 sum = 0, sumX = 0, sumY = 0;
  AroundSpot(near, [&](int x, int y) {
    const int value = image.at(Area(width, y) + x);
    sum += value;
    sumX += value * x;
    sumY += value * y;
  });
  return {sumX / sum, sumY / sum};
}

using Rectifier = std::function<u32(u8* out, const u8* raw, ImageSize rawSize, u32 camera)>;

// Photographs the points with both cameras, rectifies both images and measures the spots. Aligned
// means that a point lies on the same row in both and that its columns differ by the true
// disparity for its depth.
void ExpectAligned(const SyntheticModule& module, const Shot& shot, const Rectifier& rectify) {
  const CameraView main = MainView(module, shot), second = SecondView(module, shot);
  const std::vector<SpacePoint> points = SpreadPoints(main);
  const int width = shot.size.width;
  std::vector<u8> mainImage(Area(width, shot.size.height)), secondImage(mainImage.size());
  // The second camera is kCamera1 and the main one kCamera2; exchanging them would apply the wrong
  // half of the calibration.
  ASSERT_EQ(rectify(secondImage.data(), Photograph(second, points).data(), second.size(), kCamera1),
            0u);
  ASSERT_EQ(rectify(mainImage.data(), Photograph(main, points).data(), main.size(), kCamera2), 0u);
  for (const SpacePoint& point : points) {
    const f64 disparity = TrueDisparity(module, shot, point.z);
    const ImagePoint inMain = Centroid(mainImage, width, main.ProjectToGrid(point));
    // Searches from where the main spot was measured, not from its ideal place, so an error common
    // to both images does not count as misalignment.
    const ImagePoint inSecond = Centroid(secondImage, width, {inMain.x + disparity, inMain.y});
    EXPECT_NEAR(inSecond.y, inMain.y, 0.1);
    EXPECT_NEAR(inSecond.x - inMain.x, disparity, 0.1);
  }
}

void ExpectAligned512(const Shot& shot, int recordIndex) {
  const SyntheticModule module;
  const RegisteredBuffers buffers(SecondView(module, shot).size(), shot.size, 0);
  CalibRecord512 record = WorkingRecord(module, shot, recordIndex);
  // The maps are cached before rectifying because the calls below pass kReuse for them.
  CacheMaps(record, Rect_MapBuild512);
  Rect_FocusCompensate(&record, shot.secondLensCode, shot.lensCode);
  // Both cameras use the same record, captured by reference with its compensated focus.
  ExpectAligned(module, shot, [&](u8* out, const u8* raw, ImageSize size, u32 camera) {
    return Rect_RectifyImageCrop(out, &record, raw, size.width, size.height, shot.size.width,
                                 shot.size.height, camera, 0, kReuse, kRebuildTransient,
                                 kPlanesLuma);
  });
}

TEST(Alignment, HoldsWithBothLensesRefocused) { ExpectAligned512({.secondLensCode = 300}, 1); }

TEST(Alignment, HoldsInACropWindow) {
  constexpr ImageSize kWide = {1280, 720};
  ExpectAligned512({.size = kWide, .crop = CentredCrop(kSensor4To3, kWide)}, 0);
}

TEST(Alignment, HoldsFor464ByteRecords) {
  const SyntheticModule module;
  const Shot shot;
  // This rectifier takes no output size of its own, so raw and rectified images share one size.
  const RegisteredBuffers buffers(shot.size, shot.size, 0);
  CalibRecord464 record = WorkingRecord464(module, shot.size, 1);
  CacheMaps(record, Rect_MapBuild464);
  ASSERT_EQ(Rect_FocusCompensate464(&record, shot.secondLensCode, shot.lensCode), kAdjOk);
  ExpectAligned(module, shot, [&](u8* out, const u8* raw, ImageSize size, u32 camera) {
    return Rect_RectifyImage464(out, &record, raw, size.width, size.height, camera, 0, kReuse,
                                kRebuildTransient, kPlanesLuma);
  });
}

// Rectifies a smooth pattern, warps the result back as if it were a depth map and compares it with
// the original, for each camera in turn.
TEST(Alignment, WarpingBackUndoesRectifying) {
  constexpr u16 kWidth = 320, kHeight = 240;
  constexpr int kMargin = 24;  // the turned camera's frame misses the rectified one there
  const Shot shot = {.size = {kWidth, kHeight}};
  const RegisteredBuffers buffers(shot.size, shot.size, 0);
  CalibRecord512 record = WorkingRecord(SyntheticModule(), shot);
  CacheMaps(record, Rect_MapBuild512);
  Rect_FocusCompensate(&record, shot.secondLensCode, shot.lensCode);

  // Up to ten levels a pixel, so that a fifth of a pixel shows.
  std::vector<u8> raw, rectified(kWidth * kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x)
      raw.push_back(std::lround(128 + 120 * std::sin(x / 12.0) * std::cos(y / 12.0)));
  }
  for (const u32 camera : {kCamera1, kCamera2}) {
    ASSERT_EQ(Rect_RectifyImage(rectified.data(), &record, raw.data(), kWidth, kHeight, camera, 0,
                                kReuse, kRebuildTransient, kPlanesLuma),
              0u);
    // The back warp works on 16-bit maps, so the grey levels are widened and keep their values.
    const std::vector<u16> map(rectified.begin(), rectified.end());
    std::vector<u16> back(map.size());
    ASSERT_EQ(Rect_BackWarpDepth(back.data(), map.data(), camera, &record, kWidth, kHeight, 0,
                                 kRebuildTransient, kRebuildTransient),
              0u);
    int worst = 0;
    for (int y = kMargin; y < kHeight - kMargin; ++y) {
      for (int x = kMargin; x < kWidth - kMargin; ++x) {
        worst = std::max(worst, std::abs(back[y * kWidth + x] - raw[y * kWidth + x]));
      }
    }
    // Where the pattern is steepest, one level is a tenth of a pixel.
    EXPECT_LE(worst, 1) << "camera " << camera;
  }
}

}  // namespace
}  // namespace rq::test
