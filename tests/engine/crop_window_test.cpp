/*
 * Checks how an image size is matched to the calibrated shape. An image of the calibrated shape
 * needs no window, a wider or narrower one gets a centred window on the sensor, and the rest is
 * refused with a code for the reason.
 */
#include "engine/crop_window.h"

#include <gtest/gtest.h>

#include "rqKRM2.h"

namespace rq {
namespace {

TEST(CropWindow, FollowsTheShapesOfSensorAndImage) {
  const CalibratedShape landscape{2000, 1500, 4000, 3000, true};
  const CalibratedShape portrait{1500, 2000, 3000, 4000, true};
  const struct {
    CalibratedShape shape;
    i32 width, height;
    // For 1920 x 1080 the window is 4000 * 1080 / 1920 = 2250 rows high and starts at (3000 -
    // 2250) / 2 = 375. The camera size is the whole 4:3 image of that width, 1920 x 1440.
    CropPlan plan;
  } cases[] = {
      {landscape, 1440, 1080, {std::nullopt, 1440, 1080}},
      {landscape, 1440, 1079, {std::nullopt, 1440, 1079}},  // within a row of 4:3
      {landscape, 1920, 1080, {CropWindow{0, 375, 4000, 2250}, 1920, 1440}},
      {landscape, 1280, 722, {CropWindow{0, 372, 4000, 2256}, 1280, 960}},
      {landscape, 1280, 700, {CropWindow{0, 406, 4000, 2188}, 1280, 960}},  // 2187 made even
      {portrait, 1080, 1920, {CropWindow{375, 0, 2250, 4000}, 1440, 1920}},
      {portrait, 960, 1280, {std::nullopt, 960, 1280}},
      {{1920, 1080, 4000, 2250, false}, 1280, 720, {std::nullopt, 1280, 720}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    CropPlan plan;
    ASSERT_EQ(PlanCrop(&plan, c.shape, c.width, c.height), 0u);
    EXPECT_EQ(plan.window, c.plan.window);
    EXPECT_EQ(plan.camera1Width, c.plan.camera1Width);
    EXPECT_EQ(plan.camera1Height, c.plan.camera1Height);
  }
}

TEST(CropWindow, RefusesWhatTheCalibrationCannotShow) {
  // A 1280 x 1000 image would need 4000 * 1000 / 1280 = 3125 of 3000 rows. The last row needs
  // about 64901 of 49000, through a product, 65535 * 59000, that does not fit in a signed 32-bit
  // integer.
  const struct {
    CalibratedShape shape;
    i32 width, height;
    u32 code;
  } cases[] = {
      {{1920, 1080, 4000, 3000, true}, 1440, 1080, kCoreErrBadAspect},
      {{1080, 1920, 3000, 4000, true}, 1080, 1440, kCoreErrBadAspect},
      {{2000, 1500, 4000, 3000, true}, 1080, 1920, kCoreErrBadAspect},
      {{1500, 2000, 3000, 4000, true}, 1920, 1080, kCoreErrBadAspect},
      {{1500, 2000, 3000, 4000, false}, 1080, 1920, kCoreErrCropUnsupported},
      {{2000, 1500, 4000, 3000, true}, 1280, 1000, kCoreErrCropOutside},
      {{2000, 1500, 65535, 49000, true}, 59576, 59000, kCoreErrCropOutside},
  };
  for (const auto& c : cases) {
    CropPlan plan;
    EXPECT_EQ(PlanCrop(&plan, c.shape, c.width, c.height), c.code) << c.width << " x " << c.height;
  }
}

}  // namespace
}  // namespace rq
