// `write` renders a frame and stores its input and what each stage makes of it. `compare`, built
// for another processor, computes the stages from the stored input and checks them.

#include <cstdio>
#include <fstream>
#include <string_view>

#include "engine/front.h"
#include "engine/pipeline/size_fit.h"
#include "matching/match.h"
#include "matching/workspace.h"
#include "refinement/postprocess/post_process.h"
#include "tests/support/calibration_forms.h"
#include "tests/support/host.h"
#include "tests/support/renderer.h"

namespace rq::test {
namespace {

constexpr Shot kShot{.size = {640, 480}};

/// Arrays of known sizes, one after the other, which are either written or read back.
class StageFile {
 public:
  StageFile(const char* path, bool writing)
      : file_(path, std::ios::binary | (writing ? std::ios::out : std::ios::in)),
        writing_(writing) {}

  /// Stores `values`, or replaces them with what was stored.
  template <typename T>
  void Share(std::vector<T>& values) {
    char* const bytes = reinterpret_cast<char*>(values.data());
    if (writing_) {
      file_.write(bytes, values.size() * sizeof(T)).flush();
    } else {
      file_.read(bytes, values.size() * sizeof(T));
    }
  }

  /// Stores a stage's result, or checks that no value is further than `tolerance` from the stored.
  template <typename T>
  void Stage(const char* name, const T* values, size_t count, int tolerance = 0) {
    std::vector<T> stored(values, values + count);
    Share(stored);
    if (writing_) return;
    int worst = 0;
    for (size_t i = 0; i < count; ++i) worst = std::max(worst, std::abs(values[i] - stored[i]));
    std::printf("%-28s differs by at most %d\n", name, worst);
    agrees_ &= worst <= tolerance;
  }

  bool Good() const { return file_.good() && agrees_; }

 private:
  std::fstream file_;
  bool writing_;
  bool agrees_ = true;
};

/// Matches and post-processes the images that the last run rectified.
bool HalfSizeStages(StageFile& file) {
  const EngineFront& front = Front();
  const ScopedContextRelease release;
  if (Sm_Context_Init(front.width, front.height, front.dispRange, kColourModeBoth,
                      1 - front.dispRange, 0, 0, 1) != kPipeOk) {
    return false;
  }
  const SmParams& params = *Sm_Params_Get();
  const SmWorkspace& work = *Sm_Workspace_Get();
  Eng_Image3_Fit(work.leftImage, params.width, params.height, front.rect2.data(), front.width,
                 front.height);
  Eng_Image3_Fit(work.rightImageWide, params.width + params.extraWidth, params.height,
                 front.padded1.data(), front.width + front.dispRange, front.height);
  Sm_Match(work.dispLeft, work.dispRight, work.leftImage, work.rightImageWide);
  file.Stage("left map", work.dispLeft, params.pixelCount);
  file.Stage("right map", work.dispRight, params.pixelCount);
  file.Stage("match confidence", work.matchConfidence, params.pixelCount);
  Ref_PostProcess(work.dispOut, work.dispLeft, work.dispRight, work.leftImage);
  file.Stage("post-processed map", work.dispOut, params.pixelCount);
  return true;
}

bool AllStages(const char* path, bool writing) {
  std::vector<u16> map(Area(kShot.size.width, kShot.size.height));
  std::vector<u8> calibration = CalibrationBytes({});
  std::vector<u8> main(kColourPlanes * map.size()), second(main.size());
  if (writing) {
    const RenderedPair pair = Render(StandardScene(), {}, kShot);
    main = pair.main.planar;
    second = pair.second.planar;
  }
  StageFile file(path, writing);
  for (std::vector<u8>* input : {&calibration, &main, &second}) file.Share(*input);

  const ScopedEngineReset reset;
  if (OpenEngine(calibration, kShot.size) != 0 || Eng_OnlineMode_Set(kOnlineOff) != 0 ||
      RunPlanar(map, main, second, kShot.lensCode) != 0) {
    return false;
  }
  file.Stage("rectified main image", Front().rect2.data(), Front().rect2.size());
  file.Stage("rectified second image", Front().padded1.data(), Front().padded1.size());
  if (!HalfSizeStages(file)) return false;
  file.Stage("final map", map.data(), map.size(), 1);
  return file.Good();
}

}  // namespace
}  // namespace rq::test

int main(int argc, char** argv) {
  const std::string_view mode = argc == 3 ? argv[1] : "";
  if (mode != "write" && mode != "compare") {
    std::fprintf(stderr, "usage: %s write|compare <file>\n", argv[0]);
    return 2;
  }
  return rq::test::AllStages(argv[2], mode == "write") ? 0 : 1;
}
