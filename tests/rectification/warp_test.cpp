// The entries of both warps: their buffers, their forms and their failures.
#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <limits>

#include "base/disparity.h"
#include "rectification/focus.h"
#include "rectification/variants/back_warp_forms.h"
#include "rectification/variants/buffer_forms.h"
#include "rectification/variants/rectify_forms.h"
#include "tests/rectification/rig.h"
#include "tests/support/random.h"
#include "tests/support/threads.h"

namespace rq::test {
namespace {

using testing::Each;

constexpr u16 kW = 68, kH = 51, kD = 6;
constexpr int kPixels = kW * kH;
constexpr u8 kUnwritten = 77;
constexpr WarpRect kRect = {3, 5, 40, 44};
constexpr LensWindows kWholeWindows = {0, 0, 4000, 3000, 0, 0, kW, kH};
// Differs from the whole windows only in the last four values: 8, 6, 52 and 39 in place of 0, 0,
// 68 and 51.
constexpr LensWindows kZoomedWindows = {0, 0, 4000, 3000, 8, 6, kW - 16, kH - 12};

using Image = std::vector<u8>;
using Map = std::vector<u16>;

/// What `warp(out)` writes into `count` samples; it must return `code`.
template <typename T>
std::vector<T> Written(size_t count, const std::function<u32(T*)>& warp, u32 code) {
  // The start value shows which samples were left alone, so callers can check a failed call with
  // Each(kUnwritten). A wrong code is reported without ending the test.
  std::vector<T> out(count, kUnwritten);
  EXPECT_EQ(warp(out.data()), code);
  return out;
}

Image Rectified(const std::function<u32(u8*)>& warp, int width = kW, u32 code = 0) {
  return Written(kColourPlanes * Area(width, kH), warp, code);
}

Map WarpedBack(const std::function<u32(u16*)>& warp, u32 code = 0) {
  return Written(kPixels, warp, code);
}

// The expected result of a call limited to kRect, whose edges are inclusive. Planes follow each
// other, so the row is taken modulo kH: sample 3468 is row 51 of the buffer and row 0 of the
// second plane.
template <typename T>
std::vector<T> OnlyInRect(std::vector<T> planes) {
  for (size_t i = 0; i < planes.size(); ++i) {
    const int x = i % kW, y = i / kW % kH;
    if (x < kRect[0] || x > kRect[2] || y < kRect[1] || y > kRect[3]) planes[i] = kUnwritten;
  }
  return planes;
}

// Cuts kW columns, beginning at `first`, out of each row of an image kW + kD = 74 wide; the loop
// ends exactly at end() because the size is a multiple of 74.
Image Columns(const Image& padded, int first) {
  Image image;
  for (auto row = padded.begin(); row != padded.end(); row += kW + kD) {
    image.insert(image.end(), row + first, row + first + kW);
  }
  return image;
}

/// One record in both forms, with its maps cached.
class Warps : public testing::Test {
 protected:
  // The maps are cached in the registered buffers, so `buffers` has to be constructed before this
  // body runs. Both record forms describe the same module, which lets results of the two be
  // compared.
  Warps() {
    ToWorkingForm(&record, record464);
    CacheMaps(record464, Rect_MapBuild464);
  }

  // By default the cached map is read and the table is built for this call alone. Pass kRebuild to
  // keep map and table for later kReuse calls.
  Image Rectify(u32 camera, u32 mapSet = 0, u32 rebuildMap = kReuse,
                u32 rebuildLut = kRebuildTransient, u32 planes = kPlanesAll, u32 code = 0) {
    return Rectified(
        [&](u8* out) {
          return Rect_RectifyImage(out, &record, raw.data(), kW, kH, camera, mapSet, rebuildMap,
                                   rebuildLut, planes);
        },
        kW, code);
  }

  // Unlike Rectify, the default builds the map anew as well, so changes to `record` take effect
  // without touching the cached maps.
  Map WarpBack(u32 camera, u32 rebuildMap = kRebuildTransient, u32 rebuildLut = kRebuildTransient,
               u32 code = 0) {
    return WarpedBack(
        [&](u16* out) {
          return Rect_BackWarpDepth(out, map.data(), camera, &record, kW, kH, kD, rebuildMap,
                                    rebuildLut);
        },
        code);
  }

  RegisteredBuffers buffers{{kW, kH}, {kW, kH}, kD};
  CalibRecord464 record464 = WorkingRecord464(SyntheticModule(), {kW, kH});
  CalibRecord512 record{};
  Image raw = Random().Samples<u8>(kColourPlanes * kPixels);
  Map map = Random().Samples<u16>(kPixels, 0, kDispNone);
};

TEST_F(Warps, IdealCamerasAreCopiedButForTheLastRowAndColumn) {
  record.camera1.rectHomography = Narrowed(kIdentity3);
  record.camera1.distortionPercent = {};
  // Rectify reads the cached map by default, so the map must be built again after the record has
  // changed.
  ASSERT_EQ(Rect_MapBuild512(CachedMap(0, kCamera1), &record, kW, kH, kCamera1), 0u);
  const Image image = Rectify(kCamera1);
  const Image padded = Rectified(
      [&](u8* out) {
        return Rect_RectifyPadded(out, &record, raw.data(), image.data(), kW, kH, kCamera1, 0,
                                  kPadRight, kD, kReuse, kRebuildTransient, kPlanesAll);
      },
      kW + kD);
  const Map back = WarpBack(kCamera1);
  for (size_t i = 0; i < padded.size(); ++i) {
    const int x = i % (kW + kD), y = i / (kW + kD) % kH, plane = i / (kW + kD) / kH;
    // The last row and column lack a neighbour to blend with, as do the padding columns. Their
    // entries fall back to index 0 with weights 0, which selects the pixel at row 1, column 1, or
    // kW + 1.
    const bool inside = x < kW - 1 && y < kH - 1;
    ASSERT_EQ(padded[i], raw[plane * kPixels + (inside ? y * kW + x : kW + 1)]) << x << ", " << y;
    if (x < kW) {
      // Whole positions give the top-left sample full weight, so each value comes back unchanged.
      ASSERT_EQ(back[y * kW + x], inside ? map[y * kW + x] : u16{kDispNone});
    }
  }
}

TEST_F(Warps, AFrameTouchesNoWorkBufferAndIsTheSameOnAnyTeam) {
  // Holds only for the helpers' default modes; kRebuild would keep its tables in the work buffer.
  std::fill(buffers.work().begin(), buffers.work().end(), kUnwritten);
  EXPECT_TRUE(SameOnAnyTeam([&] { return std::pair(Rectify(kCamera1), WarpBack(kCamera2)); }));
  EXPECT_THAT(Image(buffers.work().begin(), buffers.work().end()), Each(kUnwritten));
}

TEST_F(Warps, KeptMapsAndTablesServeLaterCalls) {
  const Image second = Rectify(kCamera1), main = Rectify(kCamera2);
  const Map back = WarpBack(kCamera2);
  EXPECT_EQ(Rectify(kCamera1, 0, kRebuild, kRebuild), second);
  // Plane selection 3 writes no sample and still succeeds, but map and table are built and kept;
  // the kReuse call for camera 2 below depends on it.
  EXPECT_THAT(Rectify(kCamera2, 0, kRebuild, kRebuild, 3), Each(kUnwritten));
  EXPECT_EQ(WarpBack(kCamera2, kRebuild, kRebuild), back);

  // From here on, nothing could be built from the record or the cached maps.
  record.camera1.distortionCount = record.camera2.distortionCount = 0;
  // Camera 2's map directly follows camera 1's and has the same size here, so twice the count
  // clears both.
  std::fill_n(CachedMap(0, kCamera1), 2 * kMapEntryValues * kPixels, 0);
  EXPECT_EQ(Rectify(kCamera1, 0, kReuse, kReuse), second);
  EXPECT_EQ(Rectify(kCamera2, 0, kReuse, kReuse), main);
  // kMapSetKept reads the map kept by the earlier kRebuild call instead of the cached set, which
  // is now all zeros.
  EXPECT_EQ(Rectify(kCamera1, kMapSetKept), second);
  EXPECT_EQ(WarpBack(kCamera2, kReuse, kReuse), back);
  EXPECT_EQ(WarpBack(kCamera2, kReuse, kRebuildTransient), back);
}

TEST_F(Warps, OneBackWarpTableServesSeveralMaps) {
  // The table holds positions and weights but no values of the map, so it stays valid after the
  // map is reversed.
  WarpBack(kCamera1, kRebuildTransient, kRebuild);
  std::reverse(map.begin(), map.end());
  EXPECT_EQ(WarpBack(kCamera1, kReuse, kReuse), WarpBack(kCamera1));
}

TEST_F(Warps, WorkWithoutAWorkBuffer) {
  const Image second = Rectify(kCamera1);
  const Map back = WarpBack(kCamera1);
  u32 size = 0;
  // The size query is refused while a work buffer is registered and answers once it has been taken
  // away.
  EXPECT_EQ(Rect_CameraWorkSize(&size, kCamera1, 0), kRectErrNull);
  RectRegistry().workBuffer = nullptr;
  EXPECT_EQ(Rectify(kCamera1, 0, kRebuild, kRebuild), second);
  EXPECT_EQ(WarpBack(kCamera1, kRebuild, kRebuild), back);
  // Building everything anew works without a buffer, but reusing either the table or the map has
  // nothing to read and fails.
  Rectify(kCamera1, 0, kRebuild, kReuse, kPlanesAll, kRectErrNull);
  WarpBack(kCamera1, kReuse, kRebuild, kRectErrNull);

  ASSERT_EQ(Rect_CameraWorkSize(&size, kCamera1, 0), 0u);
  // Per pixel this matches 16 bytes for a map position of two f64 and 8 for a u32 index with two
  // u16 weights.
  EXPECT_EQ(size, 24u * kPixels);
  Buffer<u8> extra(size);
  ASSERT_EQ(Rect_ExtraBufferSet(extra.data()), 0u);
  Rectify(kCamera1, 0, kRebuild, kRebuild);
  EXPECT_EQ(Rectify(kCamera1, 0, kReuse, kReuse), second);
}

TEST_F(Warps, PlanesSelectWhatIsWritten) {
  // Luma is the first plane and chroma the rest, so each expectation is the full image with the
  // other part reset to the start value.
  Image luma = Rectify(kCamera1), chroma = luma;
  std::fill(luma.begin() + kPixels, luma.end(), kUnwritten);
  std::fill_n(chroma.begin(), kPixels, kUnwritten);
  EXPECT_EQ(Rectify(kCamera1, 0, kReuse, kRebuild, kPlanesLuma), luma);
  EXPECT_EQ(Rectify(kCamera1, 0, kReuse, kRebuildTransient, kPlanesChroma), chroma);
}

TEST_F(Warps, TheNoTableMarkOfEitherCameraGivesEachAxisItsOwnFit) {
  Rectify(kCamera1, 0, kRebuild);
  EXPECT_GT(RectRegistry().camera1FitX, 1);
  EXPECT_EQ(RectRegistry().camera1FitX, RectRegistry().camera1FitY);
  // The mark is set on camera 2, yet it is camera 1's fit that changes. The fits are computed with
  // the map, hence kRebuild in both calls.
  record.camera2.distortionPercent.back() = kNoDistortionTable;
  Rectify(kCamera1, 0, kRebuild);
  EXPECT_GT(RectRegistry().camera1FitX, RectRegistry().camera1FitY);
}

TEST_F(Warps, PaddingContinuesTheImageOnEitherSide) {
  const Image image = Rectify(kCamera1);
  for (const u32 mode : {kPadLeft, kPadRight}) {
    // `between` carries whatever an entry takes between the source and the camera: sizes, windows
    // or the finished image.
    const auto wide = [&](auto entry, const auto& form, auto... between) {
      return Rectified(
          [&](u8* out) {
            return entry(out, &form, raw.data(), between..., kCamera1, 0, mode, kD, kReuse,
                         kRebuild, kPlanesAll);
          },
          kW + kD);
    };
    const Image rendered = wide(Rect_RectifyImageSized, record, kW, kH, kW, kH);
    // With padding on the left the image begins at column kD = 6, otherwise at column 0.
    EXPECT_EQ(Columns(rendered, mode == kPadLeft ? kD : 0), image);
    EXPECT_EQ(wide(Rect_RectifyImagePad, record, kW, kH), rendered);
    EXPECT_EQ(wide(Rect_RectifyImage464Pad, record464, kW, kH), rendered);
    EXPECT_EQ(wide(Rect_RectifyImage464WindowsPad, record464, kW, kH, kWholeWindows), rendered);
    // The padded entries also receive the finished image and must still equal the picture rendered
    // at its full width.
    EXPECT_EQ(wide(Rect_RectifyPadded, record, image.data(), kW, kH), rendered);
    EXPECT_EQ(wide(Rect_RectifyPadded464, record464, image.data(), kW, kH), rendered);
    // A side left set in the registry would limit the next table build to the padding columns.
    EXPECT_EQ(RectRegistry().paddingSide, 0u);
  }
}

TEST_F(Warps, WithoutPaddingColumnsOnlyTheCropFormRendersTheImage) {
  const auto chroma = [&](auto entry, auto... sizes) {
    return Rectified([&](u8* out) {
      return entry(out, &record, raw.data(), raw.data(), sizes..., kCamera1, 0, kPadRight, 0,
                   kReuse, kRebuild, kPlanesChroma);
    });
  };
  // With a padding of 0 this entry has no columns to render; it reports success and leaves the
  // output alone.
  EXPECT_THAT(chroma(Rect_RectifyPadded, kW, kH), Each(kUnwritten));
  EXPECT_EQ(chroma(Rect_RectifyPaddedCrop, kW, kH, kW, kH),
            Rectify(kCamera1, 0, kReuse, kRebuildTransient, kPlanesChroma));
}

TEST_F(Warps, RegionsAndWindowsOfARectification) {
  const auto region = [&](auto entry, const auto& form) {
    return Rectified([&](u8* out) {
      return entry(out, &form, raw.data(), kW, kH, kCamera1, 0, kRect.data(), kReuse,
                   kRebuildTransient, kPlanesAll);
    });
  };
  EXPECT_EQ(region(Rect_RectifyImageRect, record), OnlyInRect(Rectify(kCamera1)));
  EXPECT_EQ(region(Rect_RectifyImage464Rect, record464), OnlyInRect(Rectify(kCamera1)));

  const auto through = [&](const LensWindows& windows, u32 camera) {
    return Rectified([&](u8* out) {
      return Rect_RectifyImage464Windows(out, &record464, raw.data(), kW, kH, windows, camera, 0,
                                         kRebuild, kRebuild, kPlanesAll);
    });
  };
  EXPECT_EQ(through(kWholeWindows, kCamera1), Rectify(kCamera1));
  EXPECT_NE(through(kZoomedWindows, kCamera1), Rectify(kCamera1));
  // Zoomed windows change the rectification of camera 1 only, so camera 2 must match the plain
  // call.
  EXPECT_EQ(through(kZoomedWindows, kCamera2), Rectify(kCamera2));
}

TEST_F(Warps, RegionsAndWindowsOfABackWarp) {
  const auto warp = [&](auto entry, auto... extra) {
    return WarpedBack([&](u16* out) {
      // Both rebuild modes are kRebuild, so a table kept by an earlier call with another region or
      // window cannot be picked up.
      return entry(out, map.data(), kCamera2, &record464, kW, kH, extra..., kD, kRebuild, kRebuild);
    });
  };
  const Map whole = WarpBack(kCamera2);
  EXPECT_EQ(warp(Rect_BackWarpDepth464Rect, kRect.data()), OnlyInRect(whole));
  EXPECT_EQ(warp(Rect_BackWarpDepth464), whole);
  EXPECT_EQ(warp(Rect_BackWarpDepth464Windows, kWholeWindows), whole);
  // Here the windows do matter for camera 2, unlike in its rectification.
  EXPECT_NE(warp(Rect_BackWarpDepth464Windows, kZoomedWindows), whole);
}

TEST_F(Warps, UndistortingIsRectifyingWithoutATurn) {
  CalibCamera512& camera = record.camera1;
  camera.rectHomography = Narrowed(kIdentity3);
  camera.refWidth = kW;
  camera.refHeight = kH;
  // The record stores the principal point in sixteenths, while Rect_UndistortImage takes whole
  // pixels, 30 and 28.
  camera.principalX16 = 30 * 16;
  camera.principalY16 = 28 * 16;
  const auto undistort = [&](u16 count, u32 code) {
    return Rectified(
        [&](u8* out) {
          return Rect_UndistortImage(out, raw.data(), kW, kH, camera.sensorWidth,
                                     camera.sensorHeight, kW, kH, count,
                                     camera.distortionHeights.data(),
                                     camera.distortionPercent.data(), 30, 28, camera.pixelPitch);
        },
        kW, code);
  };
  // Undistorting writes a single plane, so it is compared with a luma-only call, which leaves the
  // same chroma samples unwritten.
  EXPECT_EQ(undistort(camera.distortionCount, 0),
            Rectify(kCamera1, 0, kRebuild, kRebuild, kPlanesLuma));
  EXPECT_THAT(undistort(500, kLensErrNoTable), Each(kUnwritten));
}

TEST_F(Warps, SayWhenTheyWroteNothing) {
  constexpr f32 kNan = std::numeric_limits<f32>::quiet_NaN();
  // The count 256 + 5 would pass for 5 if it were cut to 8 bits. Each case harms one field, so the
  // code expected belongs to that field alone.
  const struct {
    void (*damage)(CalibCamera512&);
    u32 code;
  } cases[] = {{[](CalibCamera512& c) { c.distortionCount = 1; }, kLensErrNoTable},
               {[](CalibCamera512& c) { c.distortionCount = 23; }, kLensErrNoTable},
               {[](CalibCamera512& c) { c.distortionCount = 256 + 5; }, kLensErrNoTable},
               {[](CalibCamera512& c) { c.pixelPitch = kNan; }, kLensErrInvert},
               {[](CalibCamera512& c) { c.distortionHeights = {}; }, kLensErrInvert},
               {[](CalibCamera512& c) { c.rectHomography = {}; }, kRectErrHomography},
               {[](CalibCamera512& c) { c.rectHomography[2] = kNan; }, kRectErrHomography}};
  // Restored before each case, so that damages do not add up.
  const CalibRecord512 sound = record;
  for (const auto& c : cases) {
    record = sound;
    c.damage(record.camera2);
    EXPECT_THAT(Rectify(kCamera2, 0, kRebuild, kRebuild, kPlanesAll, c.code), Each(kUnwritten));
    EXPECT_THAT(WarpBack(kCamera2, kRebuild, kRebuild, c.code), Each(kUnwritten));
    // Building a map does not use the homography, so those two cases succeed here.
    EXPECT_EQ(Rect_MapBuild512(CachedMap(0, kCamera2), &record, kW, kH, kCamera2),
              c.code == kRectErrHomography ? 0 : c.code);
  }

  record = sound;
  Rectify(3, 0, kReuse, kRebuild, kPlanesAll, kRectErrBadArgument);
  WarpBack(3, kRebuild, kRebuild, kRectErrBadArgument);
  // The record's height no longer matches kH, and it stays that way for the crop call below.
  record.camera2.imageHeight += 1;
  WarpBack(kCamera2, kRebuild, kRebuild, kRectErrBadSize);
  Rectified(
      [&](u8* out) {
        return Rect_RectifyImageCrop(out, &record, raw.data(), kW, kH, kW, kH, kCamera2, 0, kReuse,
                                     kRebuild, kPlanesAll);
      },
      kW, kRectErrBadSize);
  // Camera 1 is damaged while camera 2 is warped: converting the record covers both cameras, so
  // the call fails all the same.
  record464.camera1.distortionHeights = record464.camera1.distortionPercent = {};
  WarpedBack(
      [&](u16* out) {
        return Rect_BackWarpDepth464(out, map.data(), kCamera2, &record464, kW, kH, kD, kRebuild,
                                     kRebuild);
      },
      kConvErrNoTable);
}

// The sanitizers judge the accesses.
TEST(WarpsOfDamagedRecords, SucceedOrWriteNothingAtAnySize) {
  const CalibRecord512 sound = Record512Of(SyntheticModule());
  Random random;
  for (int trial = 0; trial < 300; ++trial) {
    const u16 w = random.Integer(1, 19), h = random.Integer(1, 4);
    const RegisteredBuffers buffers({w, h}, {w, h}, kD);
    CalibRecord512 record = sound;
    record.camera1.refWidth = record.camera1.refHeight = 0;
    // About half of the twelve hits write 0xFF, which makes extreme counts and NaNs far more
    // likely than random bytes would.
    for (int i = 0; i < 12; ++i) {
      reinterpret_cast<u8*>(&record.camera1)[random.Integer(0, sizeof record.camera1 - 1)] =
          random.Integer(0, 1) ? 0xFF : random.Integer(0, 255);
    }
    for (const u32 camera : {kCamera1, kCamera2}) Rect_RecordRescale512(&record, w, h, camera);
    if (trial % 2) Rect_FocusCompensate(&record, 200, 300);

    // Source and output hold one plane only, so the call below must stay with kPlanesLuma.
    const Image raw(w * h, 1);
    Image image(Area(w + kD, h));
    const u32 rectified =
        Rect_RectifyImagePad(image.data(), &record, raw.data(), w, h, kCamera1, 0, kPadRight, kD,
                             kRebuild, kRebuildTransient, kPlanesLuma);
    // A blend of ones is one, so the output is all 1 after success and all 0 after failure; a
    // mixture would mean a partial write.
    EXPECT_THAT(image, Each(rectified == 0 ? 1 : 0));
    const Map map(w * h, kDispNone);
    Map back(map.size());
    const u32 warped = Rect_BackWarpDepth(back.data(), map.data(), kCamera1, &record, w, h, kD,
                                          kRebuildTransient, kRebuildTransient);
    EXPECT_THAT(back, Each(warped == 0 ? u16{kDispNone} : 0));
  }
}

TEST(Registry, PlansSizesThatFit32Bits) {
  u32 work = 0, maps = 0;
  EXPECT_EQ(Rect_BufferSizes(&work, &maps, 640, 480, 640, 480, 640, 480, 64, 3, true), 0u);
  EXPECT_EQ(work, 22671360u);
  // 640 * 480 positions of 16 bytes, for two cameras and three sets.
  EXPECT_EQ(maps, 29491200u);
  // Each camera needs 2^26 positions of 16 bytes, so two cameras in two sets take 2^32 bytes, one
  // more than a u32 can hold.
  EXPECT_EQ(Rect_BufferSizes(&work, &maps, 8192, 8192, 8192, 8192, 8, 8, 0, 2, false),
            kRectErrBadSize);
  // The padding added to the width of 8 would wrap around to 0. A refused plan leaves the registry
  // as it was, so the output width is still 640.
  EXPECT_EQ(Rect_BufferSizes(&work, &maps, 8, 8, 8, 8, 8, 8, 0xFFFFFFF8, 3, true), kRectErrBadSize);
  EXPECT_EQ(RectRegistry().outputWidth, 640);
  // No map sets is reported as an error, yet the work size is given and the sizes are registered;
  // the buffer checks below rely on them.
  EXPECT_EQ(Rect_BufferSizes(&work, &maps, 4, 3, 4, 2, 4, 2, 0, 0, false), kRectErrZeroSize);
  EXPECT_EQ(work, 16u * 20 + 16 * 8);

  // Room for three sets of 4 * 3 + 4 * 2 = 20 positions, aligned for the f64 values stored in it.
  alignas(f64) u8 buffer[3 * 16 * 20];
  EXPECT_EQ(Rect_BuffersSet(buffer, nullptr), kRectErrNull);
  EXPECT_EQ(RectRegistry().workBuffer, nullptr);
  EXPECT_EQ(Rect_BuffersSet(buffer, buffer), 0u);
  // Two whole sets of 20 positions and camera 1's 12 come before it.
  EXPECT_EQ(static_cast<void*>(CachedMap(2, kCamera2)), buffer + 16 * (2 * 20 + 12));
  // The registry must not keep pointers to the local array after the test ends.
  Rect_RegistryReset();
  EXPECT_EQ(RectRegistry().workBuffer, nullptr);
  EXPECT_EQ(RectRegistry().mapBuffer, nullptr);
}

TEST(Registry, VersionFillsExactly256Bytes) {
  std::string text(300, '-');
  EXPECT_EQ(Rect_Version_Get(text.data(), 255), kRectErrVersionBuf);
  EXPECT_EQ(Rect_Version_Get(text.data(), 300), 0u);
  // Four characters and 252 zeros make 256; the last 44 characters show that nothing is written
  // beyond them.
  EXPECT_EQ(text, "0.40" + std::string(252, '\0') + std::string(44, '-'));
}

}  // namespace
}  // namespace rq::test
