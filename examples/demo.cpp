// A camera host in one page: open the engine, run a frame, show the map and measure a length.
// A synthetic camera module stands in for the phone.
//
//   demo [picture.png]

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "examples/picture.h"
#include "rqKRM2.h"
#include "tests/support/calibration_forms.h"
#include "tests/support/renderer.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 960;
constexpr int16_t kLensCode = 353;  // where the module's first record was calibrated

struct Pixel {
  uint16_t x, y;
  int Index() const { return y * kWidth + x; }
};

/// The ends of the length that is measured.
constexpr Pixel kFrom = {400, 620};
constexpr Pixel kTo = {880, 560};

void Check(uint32_t code, const char* call) {
  if (code == 0) return;
  std::fprintf(stderr, "%s failed with code %#x\n", call, code);
  std::exit(EXIT_FAILURE);
}

double TrueLength(const rq::test::CameraView& camera, const std::vector<float>& depth) {
  const auto pointAt = [&](Pixel p) {
    return camera.PointAt({1.0 * p.x, 1.0 * p.y}, depth[p.Index()]);
  };
  const rq::test::SpacePoint apart = pointAt(kTo) - pointAt(kFrom);
  return std::hypot(apart.x, apart.y, apart.z);
}

}  // namespace

int main(int argc, char** argv) {
  const char* const picturePath = argc > 1 ? argv[1] : "demo.png";

  // What a phone delivers: its module's calibration, and one frame from each camera.
  const rq::test::SyntheticModule module;
  const rq::test::Shot shot{.size = {kWidth, kHeight}, .lensCode = kLensCode};
  const rq::test::RenderedPair scene = Render(rq::test::StandardScene(), module, shot);
  const std::vector<uint8_t> calibration = CalibrationBytes(module);
  const std::vector<uint8_t> mainFrame = scene.main.SemiPlanar();
  const std::vector<uint8_t> secondFrame = scene.second.SemiPlanar();

  char version[256];
  Check(rqKRM2_VersionInfo_Get(version, sizeof version), "rqKRM2_VersionInfo_Get");
  Check(rqKRM2_Init(calibration.data(), calibration.size(), kWidth, kHeight, nullptr, 0),
        "rqKRM2_Init");

  std::vector<uint16_t> disparity(kWidth * kHeight);
  rqKRM2_SetConfidenceMap(1);
  Check(rqKRM2_Run(disparity.data(), secondFrame.data(), mainFrame.data(), kLensCode),
        "rqKRM2_Run");

  // The top three bits hold the confidence, and the distance calls want them gone.
  std::vector<uint8_t> confidence(disparity.size());
  for (size_t i = 0; i < disparity.size(); ++i) {
    confidence[i] = disparity[i] >> 13;
    disparity[i] &= 0x1FFF;
  }
  double length = 0;
  Check(rqKRM2_DistanceMeasurement(&length, disparity.data(), kWidth, kHeight, kFrom.x, kFrom.y,
                                   kTo.x, kTo.y, kLensCode),
        "rqKRM2_DistanceMeasurement");
  rqKRM2_Close();

  std::printf("%s\nFrom pixel (%d, %d) to (%d, %d): %.1f cm measured, %.1f cm true\n", version,
              kFrom.x, kFrom.y, kTo.x, kTo.y, length,
              TrueLength(MainView(module, shot), scene.depth));
  if (!WritePicture(picturePath, kWidth, kHeight, scene.main.planar, disparity, confidence)) {
    std::perror(picturePath);
    return EXIT_FAILURE;
  }
  std::printf("Main image, disparity and confidence: %s\n", picturePath);
}
