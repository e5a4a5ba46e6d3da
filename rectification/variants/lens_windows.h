// Windows that a caller puts in the place of the whole sensor and the whole frame.
#pragma once

#include "rectification/lens_model.h"

namespace rq {

/// The fields of the same names in a `LensDistortionParams`.
struct LensWindows {
  u16 sensorWindowX, sensorWindowY, sensorWindowWidth, sensorWindowHeight;
  u16 windowX, windowY, windowWidth, windowHeight;

  LensDistortionParams AppliedTo(LensDistortionParams params) const {
    params.sensorWindowX = sensorWindowX;
    params.sensorWindowY = sensorWindowY;
    params.sensorWindowWidth = sensorWindowWidth;
    params.sensorWindowHeight = sensorWindowHeight;
    params.windowX = windowX;
    params.windowY = windowY;
    params.windowWidth = windowWidth;
    params.windowHeight = windowHeight;
    return params;
  }
};

}  // namespace rq
