// Sequences of exported calls with arbitrary sizes, lens codes, faces, images and maps. Every
// buffer has exactly the size that the header asks for.

#include <cmath>

#include "fuzz/input.h"
#include "tests/support/calibration_forms.h"
#include "tests/support/random.h"
#include "tests/support/renderer.h"

namespace rq::fuzz {
namespace {

using test::ImageSize;

constexpr int kMostCalls = 12;
constexpr size_t kMostPixels = 320 * 240;

// Draws calls and their arguments from the input and remembers the image sizes of the last
// successful opening, from which later calls size their buffers. The order in which the methods
// take bytes is the input's format, so a change to it gives stored inputs another meaning.
class Host {
 public:
  explicit Host(Input input) : input_(input) {}

  void MakeCalls() {
    // The seed writer relies on these positions: a first byte of 0 opens the engine and 1 runs it.
    static constexpr void (Host::*kCalls[])() = {
        &Host::Open,   &Host::Run,       &Host::SetFace, &Host::SetOptions, &Host::PolishHdr,
        &Host::Polish, &Host::Downscale, &Host::Measure, &Host::Interrupt};
    // Used-up input reads as zeros, which would pick `Open` again and again, so the loop ends
    // there.
    for (int i = 0; i < kMostCalls && !input_.Rest().empty(); ++i) (this->*input_.Pick(kCalls))();
  }

 private:
  /// Mostly a size whose longer side gives a map.
  ImageSize TakeSize() {
    static constexpr int kLongSides[] = {320, 160, 168, 480, 640, 1288, 1440, 2560, 8, 200, 0, -8};
    const int longSide = input_.Pick(kLongSides);
    // The cap keeps the area within 76800 pixels: a side of 2560 allows 30 at most. The `max`
    // avoids a division by zero or by a negative side.
    const int shortSide = std::min<int>(input_.Take<u8>(), kMostPixels / std::max(longSide, 1));
    // In portrait the width is rounded down to a multiple of 8, so 90 becomes 88.
    return input_.Take<u8>() & 1 ? ImageSize{shortSide / 8 * 8, longSide}
                                 : ImageSize{longSide, shortSide};
  }

  void Open() {
    static constexpr ImageSize kSensors[] = {test::kSensor4To3, test::kSensor16To9,
                                             test::kSensor3To4, test::kSensor9To16};
    const ImageSize size = TakeSize();
    const test::SyntheticModule module{.sensor = input_.Pick(kSensors)};
    const test::CalibrationFormInfo& info = input_.Pick(test::kCalibrationForms);
    const std::vector<u8> bytes = CalibrationBytes(module, info.form);
    const u32 code = info.isDump ? rqKRM2_Init_v2(bytes.data(), bytes.size(), size.width,
                                                  size.height, input_.Take<i8>())
                                 : OpenEngine(bytes, size);
    // After a refusal the former sizes stay; the second size can be asked for only while the
    // engine is open.
    if (code != 0) return;
    size_ = size;
    secondSize_ = SecondImageSize();
  }

  /// Noise in a range, runs of a few values, or the rows of a drifted camera's image.
  template <typename T>
  std::vector<T> TakeSamples(size_t count, const std::vector<u8>& picture = {}) {
    // Each kind first uses up the same bytes: the kind itself, four values and a seed. Kind 0
    // without a picture, as for the maps, falls through to the runs.
    const u8 kind = input_.Take<u8>() % 3;
    const auto values = input_.Take<std::array<T, 4>>();
    test::Random random(input_.Take<u8>());
    if (kind == 2) {
      return random.Samples<T>(count, std::min(values[0], values[1]),
                               std::max(values[0], values[1]));
    }
    std::vector<T> samples(count);
    if (kind == 0 && !picture.empty()) {
      // The picture repeats when the image is larger. Its rows are 320 pixels long, so in an image
      // 160 wide each one fills two rows.
      for (size_t i = 0; i < count; ++i) samples[i] = picture[i % picture.size()];
      return samples;
    }
    const size_t run = 1 + input_.Take<u8>();
    for (size_t i = 0; i < count; i += run) {
      std::fill_n(&samples[i], std::min(run, count - i), values[random.Integer(0, 3)]);
    }
    return samples;
  }

  // `desc` points into `bytes`, so an image may be moved, but a copy would still refer to the
  // first one's samples.
  struct Image {
    std::vector<u8> bytes;
    InputImageDesc desc;
  };

  Image TakeImage(ImageSize size, const std::vector<u8>& picture) {
    static constexpr u32 kFormats[] = {kFmtYuv444Planar, kFmtYuv420SemiPlanar, kFmtLumaOnly, 0};
    const u32 format = input_.Pick(kFormats);
    const size_t area = Area(size.width, size.height);
    // At 160 x 120 the chroma takes 38400 bytes when planar and 9600 when semi-planar. For the
    // other formats it is empty, and both chroma pointers lie at the end of the luma.
    const size_t chroma = format == kFmtYuv444Planar ? 2 * area
                          : format == kFmtYuv420SemiPlanar
                              ? 2 * Area(size.width / 2, size.height / 2)
                              : 0;
    Image image{TakeSamples<u8>(area + chroma, picture), {}};
    const u8* const luma = image.bytes.data();
    image.desc = {format, {}, {luma, luma + area, luma + area + chroma / 2}};
    return image;
  }

  static const test::RenderedPair& Picture() {
    static const test::RenderedPair pair =
        Render(test::CardScene(), {}, {.size = {320, 240}, .drift = {0.6, 0, 1}});
    return pair;
  }

  // Picks the exported call that fits the pair of formats; the remaining pairs, format 0 among
  // them, go through the descriptors.
  void Run() {
    const Image main = TakeImage(size_, Picture().main.planar);
    const Image second = TakeImage(secondSize_, Picture().second.planar);
    const auto lens = input_.Take<std::array<u32, 2>>();
    const auto are = [&](u32 mainFormat, u32 secondFormat) {
      return main.desc.format == mainFormat && second.desc.format == secondFormat;
    };
    std::vector<u16> map(Area(size_.width, size_.height), kUnwritten);
    u32 code = 0;
    if (are(kFmtYuv420SemiPlanar, kFmtYuv420SemiPlanar)) {
      // The second image comes before the main one here and in the 4:4:4 call, while the luma-only
      // call takes the main image first.
      code = rqKRM2_Run(map.data(), second.bytes.data(), main.bytes.data(), lens[0]);
    } else if (are(kFmtYuv420SemiPlanar, kFmtLumaOnly)) {
      code = rqKRM2_Run_YOnly(map.data(), main.bytes.data(), second.bytes.data(), lens[0], lens[1]);
    } else if (are(kFmtYuv444Planar, kFmtYuv444Planar)) {
      code = rqKRM2_Run_YCC444(map.data(), second.bytes.data(), main.bytes.data(), lens[0]);
    } else {
      code = rqKRM2_DepthGen(map.data(), &main.desc, &second.desc, lens[0], lens[1]);
    }
    CheckRun(code, map);
    test::FoundLevels();
  }

  void SetFace() {
    auto rect = input_.Take<std::array<i16, 4>>();
    // Three times in four each value becomes 0 to 127: 0x01FF keeps its low byte 255 and ends as
    // 127. Otherwise the raw values go in, negative ones included.
    if (input_.Take<u8>() % 4 != 3) {
      for (i16& value : rect) value = static_cast<u8>(value) / 2;  // then it often fits
    }
    rqKRM2_FaceInfo_Set(rect.data(), input_.Take<u8>());
  }

  void SetOptions() {
    rqKRM2_SetConfidenceMap(input_.Take<u8>());
    const auto levels = input_.Take<std::array<i8, 4>>();
    // The remainder keeps the sign, so the levels run from -6 to 6: -128 gives -2.
    rqDW_SetDeformTh(levels[0] % 7, levels[1] % 7, levels[2] % 7, levels[3] % 7);
    const auto zone = input_.Take<std::array<u16, 4>>();
    rqDW_SetFocusZoneAndVCM(zone[0], zone[1], zone[2], zone[3], input_.Take<u8>(),
                            input_.Take<f64>());
  }

  void PolishHdr() {
    const Image first = TakeImage(size_, Picture().main.planar);
    const Image second = TakeImage(size_, Picture().second.planar);
    std::vector<u16> depth(Area(size_.width, size_.height));
    std::vector<i16> mapA = TakeSamples<i16>(depth.size());
    const std::vector<i16> mapB = TakeSamples<i16>(depth.size());
    rqKRM2_DepthPolishForHDR(depth.data(), mapA.data(), mapB.data(), &first.desc, &second.desc);
  }

  void Polish() {
    const auto [width, height] = input_.Take<std::array<u8, 2>>();
    std::vector<u16> map = TakeSamples<u16>(Area(width, height));
    std::replace_if(
        map.begin(), map.end(), [](u16 value) { return value % 2 == 0; }, kDispNone);
    rqKRM2_HolelessPolish(map.data(), width, height);
  }

  void Downscale() {
    const auto [width, height, factor, turn, entry] = input_.Take<std::array<u8, 5>>();
    std::vector<u8> frame = TakeSamples<u8>(Area(width, height) * 3 / 2);
    // A factor of 0 still reaches the call but must not divide here. With 100 x 60 and a factor of
    // 4 the output holds 3 * 25 * 15 = 1125 bytes.
    std::vector<u8> out(factor == 0 ? 1 : kColourPlanes * Area(width / factor, height / factor));
    if (entry % 3 == 0) {
      rqKRM2_Jovtation180_Down(out.data(), frame.data(), width, height, factor);
    } else {
      const auto shrink = entry % 3 == 1 ? rqKRM2_Jovtation_Down : rqKRM2_PellumDoll;
      shrink(out.data(), frame.data(), width, height, factor, turn);
    }
  }

  void Measure() {
    static const std::vector<u8> dump = CalibrationBytes({}, test::CalibrationForm::kFixedDump1488);
    const auto words = input_.Take<std::array<u32, 6>>();
    u16 distance = 0;
    rqKRM2_Disparity2Distance(&distance, input_.Take<u16>(), dump.data(), dump.size(), words[0],
                              words[1], words[2], words[3], words[4], words[5]);

    const std::vector<u16> map = TakeSamples<u16>(Area(size_.width, size_.height));
    // The ends may lie outside the map, as most bytes do at the first size of 8 x 6; the length
    // must be finite even then.
    const auto ends = input_.Take<std::array<u8, 4>>();
    f64 length = 0;
    rqKRM2_DistanceMeasurement(&length, map.data(), size_.width, size_.height, ends[0], ends[1],
                               ends[2], ends[3], words[0]);
    Require(std::isfinite(length), "a length is not finite");
  }

  // Closing leaves the stored sizes alone, so later calls pass buffers of the former size to a
  // closed engine.
  void Interrupt() { input_.Take<u8>() % 4 == 3 ? rqKRM2_Abort() : rqKRM2_Close(); }

  Input input_;
  ImageSize size_ = {8, 6};  // a closed engine must not read buffers of any size
  ImageSize secondSize_ = size_;
  test::ScopedEngineReset reset_;
};

}  // namespace
}  // namespace rq::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rq::fuzz::Host({data, size}).MakeCalls();
  return 0;
}
