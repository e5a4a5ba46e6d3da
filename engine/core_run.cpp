// The core's share of a frame: record, focus, rectification, online correction, and the way back.

#include <functional>

#include "calibration/reader.h"
#include "engine/core.h"
#include "rectification/back_warp.h"
#include "rectification/conversion.h"
#include "rectification/crop.h"
#include "rectification/focus.h"
#include "rectification/rectify.h"
#include "selfcal/online_correction.h"

namespace rq {
namespace {

// The pointers of one run: two raw images to read and three outputs to fill. It owns none of them.
struct FrameImages {
  const u8* second;
  const u8* main;
  u8* rect1;
  u8* rect2;
  u8* padded;
};

/// What the host is told of a warp's result: either the size or the calibration is at fault.
u32 EngineCodeOf(u32 warpCode) {
  if (warpCode == 0) return 0;
  return warpCode == kRectErrBadSize ? kEngErrBadSize : kCalErrRecord;
}

// Maps built by `Eng_Core_Init` can be reused. Stale ones are rebuilt by each warp that asks.
u32 MapPolicy() { return Settings().mapsStale ? kRebuild : kReuse; }

// The three kinds of working record differ only in the warps that they call.

/// A working record whose images are as large as the main one: `rectify` and `widen` are the warps
/// for its type, and `kRecord` the member of the core that holds it.
template <typename Record, Record EngineCore::*kRecord, auto rectify, auto widen>
struct WholeFrameWarps {
  static constexpr bool kAbortable = true;
  EngineCore& core = Core();
  // A reference into the core, not a copy, so a homography corrected during the run is still there
  // when `Eng_Core_OutputWarp` reads the record.
  Record& record = core.*kRecord;

  u32 Rectify(u8* out, const u8* raw, u32 camera) const {
    return rectify(out, &record, raw, core.workWidth, core.workHeight, camera, core.calibSetIndex,
                   MapPolicy(), kRebuildTransient, kPlanesAll);
  }
  // Needs both the raw second image and its rectified form, so `rect1` must be final before this
  // call.
  u32 Widen(const FrameImages& frame) const {
    return widen(frame.padded, &record, frame.second, frame.rect1, core.workWidth, core.workHeight,
                 kCamera1, core.calibSetIndex, kPadRight, core.dispRange, MapPolicy(),
                 kRebuildTransient, kPlanesAll);
  }
};

using PlainWarps =
    WholeFrameWarps<CalibRecord512, &EngineCore::record3, Rect_RectifyImage, Rect_RectifyPadded>;
using Record464Warps = WholeFrameWarps<CalibRecord464, &EngineCore::record1, Rect_RectifyImage464,
                                       Rect_RectifyPadded464>;

// The warps for crop mode, where the raw second image has a size of its own. With `kAbortable`
// false, `FrameRectifier` ignores the abort flag.
struct CropWarps {
  static constexpr bool kAbortable = false;
  EngineCore& core = Core();
  CalibRecord512& record = core.record3;

  u32 Rectify(u8* out, const u8* raw, u32 camera) const {
    const bool second = camera == kCamera1;
    // The raw size depends on the camera: the second image shows the whole view, while the main
    // one already has the working size. Both results have the working size.
    return Rect_RectifyImageCrop(out, &record, raw, second ? core.camera1Width : core.workWidth,
                                 second ? core.camera1Height : core.workHeight, core.workWidth,
                                 core.workHeight, camera, core.calibSetIndex, MapPolicy(),
                                 kRebuildTransient, kPlanesAll);
  }
  u32 Widen(const FrameImages& frame) const {
    return Rect_RectifyPaddedCrop(frame.padded, &record, frame.second, frame.rect1,
                                  core.camera1Width, core.camera1Height, core.workWidth,
                                  core.workHeight, kCamera1, core.calibSetIndex, kPadRight,
                                  core.dispRange, MapPolicy(), kRebuildTransient, kPlanesAll);
  }
};

CalibRecord512 MonitorCopy(const CalibRecord512& record) { return record; }

// The drift check takes a 512-byte record, so a 464-byte one is converted for it. The working
// record itself is not changed.
CalibRecord512 MonitorCopy(const CalibRecord464& record) {
  CalibRecord512 copy{};
  Rect_Record464To512(&copy, &record, kReferenceLongSide, kReferenceShortSide16To9,
                      kReferenceLongSide, kReferenceShortSide16To9);
  return copy;
}

/// Rectifies one frame with the working record, a stage at a time.
template <typename Warps>
class FrameRectifier {
 public:
  FrameRectifier(const FrameImages& frame, u32 onlineMode) : frame_(frame), mode_(onlineMode) {}

  // Both images are rectified before the drift check compares them, and widening comes last so
  // that it sees the corrected record. The abort flag is looked at before each stage and once
  // after the last, so an abort can leave some outputs filled. A stage's failure ends the run and
  // is translated for the host.
  u32 Run() {
    for (const auto stage :
         {&FrameRectifier::RectifySecond, &FrameRectifier::RectifyMain, &FrameRectifier::CheckDrift,
          &FrameRectifier::CorrectDrift, &FrameRectifier::WidenSecond}) {
      if (Aborted()) return kCoreErrAborted;
      if (const u32 code = std::invoke(stage, this)) return EngineCodeOf(code);
    }
    return Aborted() ? kCoreErrAborted : 0u;
  }

 private:
  bool Aborted() const { return Warps::kAbortable && core_.aborted; }

  u32 RectifySecond() { return warps_.Rectify(frame_.rect1, frame_.second, kCamera1); }
  u32 RectifyMain() { return warps_.Rectify(frame_.rect2, frame_.main, kCamera2); }
  u32 WidenSecond() { return warps_.Widen(frame_); }

  u32 CheckDrift() {
    // Cleared even when the correction is off, so that `Eng_OnlineApplied_Get` never reports an
    // earlier frame's correction.
    core_.onlineApplied = false;
    if (mode_ == kOnlineOff) return 0;
    const CalibRecord512 copy = MonitorCopy(warps_.record);
    // A result other than 0 means that the two homographies are to be used. They wait in members
    // until the next stage.
    corrected_ =
        Dw_Process(frame_.rect1, frame_.rect2, core_.workWidth, core_.workHeight,
                   homography1_.data(), homography2_.data(), &copy, mode_ == kOnlineAlways) != 0;
    return 0;
  }

  u32 CorrectDrift() {
    if (!corrected_) return 0;
    // Both homographies enter the working record, where widening and the later output warp find
    // them. Of the two images, the second is rectified again, and `rect2` keeps its earlier
    // content.
    warps_.record.camera1.rectHomography = Narrowed(homography1_);
    warps_.record.camera2.rectHomography = Narrowed(homography2_);
    core_.onlineApplied = true;
    return RectifySecond();
  }

  EngineCore& core_ = Core();
  Warps warps_;
  FrameImages frame_;
  u32 mode_;
  bool corrected_ = false;
  Mat3 homography1_{};
  Mat3 homography2_{};
};

/// Makes the record nearest to `lensCode` the working record.
u32 ChooseRecord(EngineCore& core, i32 lensCode) {
  u8 record[kRecord512Size];
  u32 size = 0;
  u32 type = 0;
  // Reading from the blob on every run starts from the record as initialisation left it, so focus
  // and drift corrections do not pile up from frame to frame. The call also sets `calibSetIndex`,
  // which tells the warps whose cached maps to use.
  if (const u32 code = Cal_RecordRead(record, &size, &type, &core.calibSetIndex, core.BlobData(),
                                      core.BlobLength(), nullptr, 0, 0, core.layoutIndex, lensCode,
                                      kChooseByLensCode)) {
    return code;
  }
  if (core.Has464Records()) {
    core.record1 = LoadRecord<CalibRecord464>(record);
  } else {
    core.record3 = LoadRecord<CalibRecord512>(record);
  }
  return 0;
}

/// For a calibration that initialisation has not adapted.
void AdaptWorkingRecord(EngineCore& core) {
  if (core.cropMode && !core.Has464Records()) {
    Rect_RecordCrop512(&core.record3, core.workWidth, core.workHeight, core.crop.data());
    return;
  }
  for (const u32 camera : {kCamera1, kCamera2}) {
    if (core.Has464Records()) {
      Rect_RecordRescale464(&core.record1, core.workWidth, core.workHeight, camera);
    } else {
      Rect_RecordRescale512(&core.record3, core.workWidth, core.workHeight, camera);
    }
  }
}

// The second lens code comes from the settings, so `Eng_LensCode2_Set` has to be called before the
// run.
void FocusWorkingRecord(EngineCore& core, u32 mainLensCode) {
  if (core.Has464Records()) {
    Rect_FocusCompensate464(&core.record1, Settings().lensCode2, mainLensCode);
  } else {
    Rect_FocusCompensate(&core.record3, Settings().lensCode2, mainLensCode);
  }
}

}  // namespace

// Prepares the working record in a fixed order: choose it, adapt it if need be, then correct it
// for focus. `lensCode` is read at once and must not be null.
u32 Eng_Core_Run(const u8* second, const u8* main, u8* rect1, u8* rect2, u8* padded,
                 const u32* lensCode, i32 runMode, u32 onlineMode) {
  EngineCore& core = Core();
  const i32 signedLensCode = static_cast<i32>(*lensCode);
  if (const u32 code = ChooseRecord(core, signedLensCode)) return code;
  // With fresh maps the blob's records already fit the working size, and adapting them here would
  // apply the change twice.
  if (Settings().mapsStale) AdaptWorkingRecord(core);
  FocusWorkingRecord(core, *lensCode);
  Dw_LensPosition_Set(0, signedLensCode);
  // In other modes the record is ready at this point, and no image has been read or written.
  if (runMode != kRunModeDepth) return 0;

  if (core.cropMode) {
    if (core.Has464Records()) return kCoreErrCropUnsupported;
    return Eng_Core_RunCrop(second, main, rect1, rect2, padded, onlineMode);
  }
  if (core.Has464Records())
    return Eng_Core_RunType1(second, main, rect1, rect2, padded, onlineMode);
  return FrameRectifier<PlainWarps>({second, main, rect1, rect2, padded}, onlineMode).Run();
}

u32 Eng_Core_RunType1(const u8* second, const u8* main, u8* rect1, u8* rect2, u8* padded,
                      u32 onlineMode) {
  return FrameRectifier<Record464Warps>({second, main, rect1, rect2, padded}, onlineMode).Run();
}

u32 Eng_Core_RunCrop(const u8* second, const u8* main, u8* rect1, u8* rect2, u8* padded,
                     u32 onlineMode) {
  return FrameRectifier<CropWarps>({second, main, rect1, rect2, padded}, onlineMode).Run();
}

u32 Eng_Core_OutputWarp(u16* out, const u16* map, u32 width, u32 height, WarpTable table) {
  const EngineCore& core = Core();
  // `kDiscard` makes both tables transient, `kKeep` has the second one rebuilt to stay, and
  // `kReuse` builds neither. `kReuse` therefore needs an earlier `kKeep` call with the same
  // record, since a new run may change the homography behind the table.
  const u32 rebuildMap = table == WarpTable::kReuse ? kReuse : kRebuildTransient;
  const u32 rebuildLut = table == WarpTable::kKeep ? kRebuild : rebuildMap;
  // Generic because the two warps take different record types but the same arguments otherwise.
  const auto warp = [&](auto backWarp, const auto& record) {
    return backWarp(out, map, kCamera2, &record, width, height, core.dispRange, rebuildMap,
                    rebuildLut);
  };
  return EngineCodeOf(core.Has464Records() ? warp(Rect_BackWarpDepth464, core.record1)
                                           : warp(Rect_BackWarpDepth, core.record3));
}

}  // namespace rq
