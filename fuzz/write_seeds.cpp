// Writes the fuzzers' first inputs into <folder>/calibration and <folder>/calls.

#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/input.h"
#include "tests/support/calibration_forms.h"
#include "tests/support/random.h"

namespace rq::fuzz {
namespace {

void Write(const std::filesystem::path& folder, const std::string& name, std::span<const u8> start,
           const std::vector<u8>& rest) {
  std::filesystem::create_directories(folder);
  std::ofstream file(folder / name, std::ios::binary);
  for (const std::span<const u8> part : {start, std::span(rest)}) {
    file.write(reinterpret_cast<const char*>(part.data()), part.size());
  }
}

/// Every form of calibration at every size.
void WriteCalibrations(const std::filesystem::path& folder) {
  for (const test::CalibrationFormInfo& info : test::kCalibrationForms) {
    for (u8 size = 0; size < std::size(kCalibrationSizes); ++size) {
      const bool portrait = kCalibrationSizes[size].width < kCalibrationSizes[size].height;
      const test::SyntheticModule module{.sensor =
                                             portrait ? test::kSensor3To4 : test::kSensor4To3};
      const CalibrationHeader header{info.isDump, size, 4, size, 247, kVcmCodeNone};
      Write(folder, info.name + std::to_string(size),
            {reinterpret_cast<const u8*>(&header), sizeof header},
            CalibrationBytes(module, info.form));
    }
  }
}

/// An initialisation that succeeds, and then whatever calls random bytes stand for.
void WriteCalls(const std::filesystem::path& folder) {
  // The call, the longer side, the shorter side, portrait, the sensor, the form and the next call.
  constexpr u8 kOpenings[][7] = {{0, 0, 240, 0, 0, 0, 1}, {0, 1, 120, 0, 0, 1, 2},
                                 {0, 1, 90, 0, 0, 7, 3},  {0, 1, 88, 1, 2, 0, 1},
                                 {0, 6, 10, 0, 1, 0, 1},  {0, 5, 16, 1, 3, 0, 4}};
  constexpr int kSeeds = 48;
  test::Random random;
  for (int seed = 0; seed < kSeeds; ++seed) {
    const i64 largestByte = seed < std::ssize(kOpenings) ? 0 : 255;  // zeros choose the picture
    Write(folder, std::to_string(seed), kOpenings[seed % std::size(kOpenings)],
          random.Samples<u8>(100, 0, largestByte));
  }
}

}  // namespace
}  // namespace rq::fuzz

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  rq::fuzz::WriteCalibrations(std::filesystem::path(argv[1]) / "calibration");
  rq::fuzz::WriteCalls(std::filesystem::path(argv[1]) / "calls");
}
