#include "refinement/regions/cross_arms.h"

#include <vector>

#include "refinement/regions/working_map.h"

namespace rq {
namespace {

/// For each pixel of row `y`, counts the matching pixels in a line behind it, `step` samples
/// apart, up to `limit`. A whole vector of pixels walks together until its last arm has ended.
void CountMatches(u8* counts, ConstPlane8 image, int y, ptrdiff_t step, int limit,
                  ColourTolerance tolerance) {
  ForEachVectorOverlapping<u8>(image.width, [&](auto d, int x) {
    const ColourMatcher matcher(d, image, x, y, tolerance);
    const u8* pixels = &image.At(x, y);
    auto excess = hn::Zero(d);
    auto count = hn::Zero(d);
    for (int taken = 0; taken < limit; ++taken) {
      pixels += step;
      excess = hn::Or(excess, matcher.Excess(pixels));
      const auto growing = hn::Eq(excess, hn::Zero(d));
      if (hn::AllFalse(d, growing)) break;
      count = hn::Sub(count, hn::VecFromMask(d, growing));
    }
    hn::StoreU(count, d, counts + x);
  });
}

/// Measures the arms of one row at a time.
class ArmMeter {
 public:
  ArmMeter(ConstPlane8 guide, ColourTolerance tolerance)
      : guide_(guide),
        tolerance_(tolerance),
        limitH_(tolerance.MatchesAnything() ? Sm_Params_Get()->crossArmMaxH : 0),
        limitV_(tolerance.MatchesAnything() ? Sm_Params_Get()->crossArmMaxV : 0),
        paddedRow_(Area(guide.width + 2 * limitH_, kColourPlanes)),
        counts_(Area(guide.width, 4)) {}

  /// Calls `store(x, horizontal, vertical)` with the arms of each pixel of row `y`.
  template <typename Store>
  void MeasureRow(int y, const Store& store) {
    const int width = guide_.width;
    u8* const left = counts_.data();
    u8* const right = left + width;
    u8* const up = right + width;
    u8* const down = up + width;
    const ConstPlane8 row = PadRow(y);
    CountMatches(left, row, 0, -1, limitH_, tolerance_);
    CountMatches(right, row, 0, 1, limitH_, tolerance_);
    CountMatches(up, guide_, y, -guide_.stride, std::min(limitV_, y), tolerance_);
    CountMatches(down, guide_, y, guide_.stride, std::min(limitV_, guide_.height - 1 - y),
                 tolerance_);
    for (int x = 0; x < width; ++x) {
      const ArmPair horizontal{std::min<int>(left[x], x) + 1,
                               std::min<int>(right[x], width - 1 - x) + 1};
      store(x, horizontal, ArmPair{up[x] + 1, down[x] + 1});
    }
  }

 private:
  /// Row `y` with room for arms to run past its ends, where they are cut afterwards.
  ConstPlane8 PadRow(int y) {
    const Plane8 row{paddedRow_.data() + limitH_, guide_.width, 1, guide_.width + 2 * limitH_};
    for (int c = 0; c < kColourPlanes; ++c) {
      std::copy_n(guide_.Channel(c).Row(y), guide_.width, row.Channel(c).data);
    }
    return row;
  }

  ConstPlane8 guide_;
  ColourTolerance tolerance_;
  int limitH_;
  int limitV_;
  std::vector<u8> paddedRow_;
  Buffer<u8> counts_;
};

/// Calls `store(i, horizontal, vertical)` with the arms of every pixel.
template <typename Store>
void MeasureArms(ConstPlane8 guide, ColourTolerance tolerance, const Store& store) {
  ParallelChunks(0, guide.height, kSharedRows, [&](int first, int last) {
    ArmMeter meter(guide, tolerance);
    for (int y = first; y < last; ++y) {
      const size_t rowStart = Area(guide.width, y);
      meter.MeasureRow(y, [=](int x, ArmPair horizontal, ArmPair vertical) {
        store(rowStart + x, horizontal, vertical);
      });
    }
  });
}

}  // namespace

ColourTolerance ArmTolerance(bool chromaThreshold) {
  const SmParams& params = *Sm_Params_Get();
  return ColourTolerance::Below(params.crossThresholdY, chromaThreshold
                                                            ? params.crossThresholdChroma
                                                            : params.crossThresholdY);
}

void Ref_CrossArms_Build(CrossArmPacked16* vertArms, CrossArmPacked16* horizArms, const u8* guide,
                         u16 width, u16 height) {
  const bool hasColour = Sm_Params_Get()->channelMode != kColourModeLuma;
  MeasureArms({guide, width, height}, ArmTolerance(hasColour),
              [=](size_t i, ArmPair horizontal, ArmPair vertical) {
                horizArms[i] = horizontal.before | (horizontal.Span() - 1) << 8;
                vertArms[i] = vertical.before | vertical.after << 8;
              });
}

void Ref_CrossRecord_Build(CrossArmRecord* records, const u8* guide, u8 mode) {
  const u8 channels = Sm_Params_Get()->channelMode;
  const bool lumaOnly =
      channels == kColourModeLuma || (channels == kColourModeMainOnly && mode == 1);
  MeasureArms(WorkingPlane(guide), ArmTolerance(!lumaOnly),
              [=](size_t i, ArmPair horizontal, ArmPair vertical) {
                records[i] = CrossArmRecord::Of(horizontal, vertical);
              });
}

}  // namespace rq
