// The colour of a point on a surface. It is the same from wherever the point is seen, and smooth at
// the scale of a pixel, so that one sample per pixel does not alias.
#pragma once

#include "tests/support/scene.h"

namespace rq::test {

/// A point of a surface, with the frame that the surface's tiles lie in.
struct SurfacePoint {
  SpacePoint position;
  SpacePoint normal;  ///< of length 1, toward the cameras
  SpacePoint origin;
  SpacePoint across;  ///< of length 1
  SpacePoint down;    ///< of length 1
  u32 seed;           ///< differs between surfaces
};

/// `focalLength` is the main camera's in pixels. It sets the size of the grain.
SurfaceColour Shade(const SurfacePoint& point, const Material& material, const Scene& scene,
                    f64 focalLength);

}  // namespace rq::test
