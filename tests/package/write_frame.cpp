// Writes what the README's program reads into the current folder: a calibration and two frames of a
// wall whose disparity is 30 pixels.

#include <fstream>

#include "tests/support/calibration_forms.h"
#include "tests/support/renderer.h"

int main() {
  using namespace rq::test;
  const auto write = [](const char* name, const std::vector<rq::u8>& bytes) {
    std::ofstream(name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  };
  const SyntheticModule module;
  const Shot shot;
  const RenderedPair pair = Render(WallScene(TrueDisparity(module, shot, 30)), module, shot);
  write("calibration.bin", CalibrationBytes(module));
  write("main.nv21", pair.main.SemiPlanar());
  write("second.nv21", pair.second.SemiPlanar());
}
