// Damaged calibrations and module dumps through initialisation, a run and the distance calls.

#include <cmath>
#include <cstring>

#include "fuzz/input.h"
#include "tests/support/calibration_forms.h"
#include "tests/support/random.h"
#include "tests/support/renderer.h"

namespace rq::fuzz {
namespace {

/// Every image is cut from the same bytes, so that any size finds some texture.
std::vector<u8> ImageOf(const test::RenderedImage& source, test::ImageSize size) {
  return {source.planar.begin(),
          source.planar.begin() + kColourPlanes * Area(size.width, size.height)};
}

// Needs an open engine, because the second image takes its size from it.
void RunAndMeasure(const CalibrationHeader& header, test::ImageSize size) {
  // No calibration size has more than 160 x 120 = 19200 pixels, so this one rendering is large
  // enough for every main image.
  static const test::RenderedPair pair = Render(test::CardScene(), {}, {.size = {160, 120}});
  std::vector<u16> map(Area(size.width, size.height), kUnwritten);
  rqKRM2_SetConfidenceMap(header.confidence & 1);
  CheckRun(test::RunPlanar(map, ImageOf(pair.main, size), ImageOf(pair.second, SecondImageSize()),
                           header.lensCode, header.secondLensCode),
           map);

  // A flat disparity replaces whatever the run left, so the length is measured even after a failed
  // run. The four coordinates stay below 88, the shortest side in `kCalibrationSizes`, and so lie
  // inside every map.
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
  // With bit 0 clear the bytes are the calibration and bit 1 has no effect. A value of 1 passes
  // them as a dump alone, and 3 as a dump beside the good calibration.
  const std::span<const u8> dump = header.isDump & 1 ? bytes : none;
  const std::span<const u8> calibration = !(header.isDump & 1) ? bytes
                                          : header.isDump & 2  ? good
                                                               : none;

  const test::ScopedEngineReset reset;
  rqKRM2_CameraLayout_Set(header.layout);
  u16 distance = 0;
  // This call comes before the initialisation and takes the bytes in either role, so that even
  // input which `rqKRM2_Init` refuses reaches it.
  rqKRM2_Disparity2Distance(&distance, 100, bytes.data(), bytes.size(), header.lensCode,
                            header.secondLensCode, size.width, size.height, size.width,
                            size.height);
  if (rqKRM2_Init(calibration.data(), calibration.size(), size.width, size.height, dump.data(),
                  dump.size()) == 0) {
    RunAndMeasure(header, size);
  }
}

/// Overwrites one field-sized piece with random bits or with a number that arithmetic trips over.
void DamageField(std::span<u8> bytes, test::Random& random) {
  static constexpr f32 kFloats[] = {0,     1,     -1,       1e-40f,    1e-20f,
                                    1e20f, 3e38f, INFINITY, -INFINITY, NAN};
  static constexpr u16 kWords[] = {0, 1, 2, 22, 23, 99, 0x7FFF, 0x8000, 0xFFFF};
  const auto write = [&](const auto& value) {
    // The largest offset leaves just enough room for the value, provided that the buffer is no
    // shorter than the value. Offsets may be unaligned, hence the copy.
    std::memcpy(&bytes[random.Integer(0, bytes.size() - sizeof value)], &value, sizeof value);
  };
  switch (random.Integer(0, 2)) {
    case 0:
      return write(kFloats[random.Integer(0, std::size(kFloats) - 1)]);
    case 1:
      return write(kWords[random.Integer(0, std::size(kWords) - 1)]);
    default:
      return write(static_cast<u8>(random.Integer(0, 255)));
  }
}

}  // namespace
}  // namespace rq::fuzz

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

/// Most mutations keep the length, since any other is refused at once.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                          unsigned seed) {
  rq::test::Random random(seed);
  // Input without a whole header goes to libFuzzer's own mutator, which may lengthen it; so does
  // about a quarter of the rest.
  if (size < sizeof(rq::fuzz::CalibrationHeader) || random.Integer(0, 3) == 0) {
    return LLVMFuzzerMutate(data, size, maxSize);
  }
  // The span starts at the header, so its size, layout and lens codes get damaged too, and the
  // pieces may overlap.
  for (auto count = random.Integer(1, 8); count > 0; --count)
    rq::fuzz::DamageField({data, size}, random);
  return size;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rq::fuzz::Fuzz({data, size});
  return 0;
}
