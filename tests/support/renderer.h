// Renders a scene through both cameras of a synthetic module, together with its true depth.
#pragma once

#include <vector>

#include "base/plane.h"
#include "tests/support/scene.h"
#include "tests/support/synthetic_module.h"

namespace rq::test {

/// A raw camera image in full-range YCbCr.
struct RenderedImage {
  int width = 0;
  int height = 0;
  std::vector<u8> planar;  ///< 4:4:4: the planes Y, Cb and Cr, one after the other

  ConstPlane8 Luma() const { return {planar.data(), width, height}; }

  /// 4:2:0: the Y plane, then a (Cr, Cb) pair for each 2 x 2 pixels. Both sizes must be even.
  std::vector<u8> SemiPlanar() const;
};

struct RenderedPair {
  RenderedImage main;
  RenderedImage second;
  std::vector<f32> depth;      ///< cm along the main camera's axis, at each raw main pixel
  std::vector<f32> disparity;  ///< pixels between the rectified images, at each raw main pixel

  /// The disparities as the engine should report them: in 1/8 pixel, `kDispNone` where too large.
  std::vector<u16> DisparityCodes() const;
};

/// The result does not depend on the number of threads.
RenderedPair Render(const Scene& scene, const SyntheticModule& module, const Shot& shot);

}  // namespace rq::test
