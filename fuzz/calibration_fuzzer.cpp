// Damaged calibrations and module dumps through initialisation, a run and the distance calls.

#include <cmath>

#include "fuzz/input.h"
#include "tests/support/calibration_forms.h"
#include "tests/support/renderer.h"

namespace rq::fuzz {
namespace {

/// Every image is cut from the same bytes, so that any size finds some texture.
std::vector<u8> ImageOf(const test::RenderedImage& source, test::ImageSize size) {
  return {source.planar.begin(),
          source.planar.begin() + kColourPlanes * Area(size.width, size.height)};
}

void RunAndMeasure(const CalibrationHeader& header, test::ImageSize size) {
  static const test::RenderedPair pair = Render(test::CardScene(), {}, {.size = {160, 120}});
  std::vector<u16> map(Area(size.width, size.height), kUnwritten);
  rqKRM2_SetConfidenceMap(header.confidence & 1);
  CheckRun(test::RunPlanar(map, ImageOf(pair.main, size), ImageOf(pair.second, SecondImageSize()),
                           header.lensCode, header.secondLensCode),
           map);

  std::fill(map.begin(), map.end(), 40);
  f64 length = 0;
  rqKRM2_DistanceMeasurement(&length, map.data(), size.width, size.height, 3, 5, 80, 70, 0);
  Require(std::isfinite(length), "a length is not finite");
}

void Fuzz(Input input) {
  static const std::vector<u8> good = test::CalibrationBytes({});
  const auto header = input.Take<CalibrationHeader>();
  const std::span<const u8> bytes = input.Rest();
  const test::ImageSize size = kCalibrationSizes[header.size % std::size(kCalibrationSizes)];
  const std::span<const u8> none;
  const std::span<const u8> dump = header.isDump & 1 ? bytes : none;
  const std::span<const u8> calibration = !(header.isDump & 1) ? bytes
                                          : header.isDump & 2  ? good
                                                               : none;

  const test::ScopedEngineReset reset;
  rqKRM2_CameraLayout_Set(header.layout);
  u16 distance = 0;
  rqKRM2_Disparity2Distance(&distance, 100, bytes.data(), bytes.size(), header.lensCode,
                            header.secondLensCode, size.width, size.height, size.width,
                            size.height);
  if (rqKRM2_Init(calibration.data(), calibration.size(), size.width, size.height, dump.data(),
                  dump.size()) == 0) {
    RunAndMeasure(header, size);
  }
}

}  // namespace
}  // namespace rq::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rq::fuzz::Fuzz({data, size});
  return 0;
}
