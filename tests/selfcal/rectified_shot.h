// A rendered pair as the online correction receives it: rectified by the module's calibration.
#pragma once

#include <vector>

#include "rectification/focus.h"
#include "rectification/rectify.h"
#include "rectification/rescale.h"
#include "tests/support/calibration_forms.h"
#include "tests/support/renderer.h"

namespace rq::test {

// Camera 1 of the record is the module's second camera and camera 2 its main one, hence `image1`
// comes from `raw.second` and `image2` from `raw.main`.
struct RectifiedShot {
  RectifiedShot(const Scene& scene, const Shot& taken)
      : shot(taken), w(shot.size.width), h(shot.size.height) {
    // Both calls change `record`, which `Rectified` reads, so they must come before the images are
    // made.
    Rect_RecordRescale512Pair(&record, w, h, w, h);
    Rect_FocusCompensate(&record, shot.secondLensCode, shot.lensCode);
    const RenderedPair raw = Render(scene, module, shot);
    image1 = Rectified(raw.second, 1);
    image2 = Rectified(raw.main, 2);
  }

  // Members are initialised in the order declared here: `w` and `h` read `shot`, and `record`
  // reads `module`, so each must stay below its source.
  SyntheticModule module;
  Shot shot;
  u16 w;
  u16 h;
  CalibRecord512 record = Record512Of(module);
  std::vector<u8> image1;
  std::vector<u8> image2;

 private:
  std::vector<u8> Rectified(const RenderedImage& raw, u32 camera) const {
    std::vector<u8> rectified(raw.planar.size());
    Rect_RectifyImageCrop(rectified.data(), &record, raw.planar.data(), w, h, w, h, camera, 0,
                          kRebuildTransient, kRebuildTransient, kPlanesAll);
    return rectified;
  }
};

}  // namespace rq::test
