#include "selfcal/features/front_end.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "base/parallel.h"
#include "image/resize.h"
#include "selfcal/features/patch_search.h"

namespace rq {
namespace {

constexpr int kMaxLevels = 6;

/// Images are halved until their larger side is no more than this, as far as the levels go.
constexpr int kCoarsestSide = 160;

/// Corners are detected no finer than this many halvings above the coarsest level.
constexpr int kDetectionLevel = 3;

/// Corners keep this many pixels of the coarsest level away from the edges.
constexpr int kMarginBlocks = 4;

constexpr int kCornersPerTask = 2;

/// The side of the template, and how far a match may lie from where it is expected.
struct SearchRange {
  u16 win;
  u16 xMinus;
  u16 xPlus;
  u16 yMinus;
  u16 yPlus;
};

/// From the coarsest level to the finest.
constexpr std::array<SearchRange, kMaxLevels> kSearchTable = {{{8, 20, 8, 7, 7},
                                                               {16, 8, 8, 8, 8},
                                                               {24, 4, 4, 4, 4},
                                                               {24, 2, 2, 2, 2},
                                                               {24, 2, 2, 2, 2},
                                                               {24, 2, 2, 2, 2}}};

int LevelCount(int largerSide) {
  int levels = 1;
  while (levels < kMaxLevels && largerSide > kCoarsestSide << (levels - 1)) ++levels;
  return levels;
}

/// An image at full size and at its successive halves. Level 0 is the coarsest.
class Pyramid {
 public:
  explicit Pyramid(ConstPlane8 image)
      : finest_(LevelCount(std::max(image.width, image.height)) - 1) {
    levels_[finest_] = image;
    for (int i = 0; i < finest_; ++i) {
      const int width = image.width >> (finest_ - i);
      const int height = image.height >> (finest_ - i);
      pixels_[i] = Buffer<u8>(Area(width, height));
      levels_[i] = {pixels_[i].data(), width, height};
    }
  }

  int Finest() const { return finest_; }
  const ConstPlane8& operator[](int level) const { return levels_[level]; }

  /// Computes the pixels of level `i`, which is below the finest, from the full-size image, on the
  /// calling thread.
  void Fill(int i) {
    const ConstPlane8& full = levels_[finest_];
    Img_Resize8u(pixels_[i].data(), full.data, full.width, full.height, levels_[i].width,
                 levels_[i].height, Threading::kSerial);
  }

 private:
  int finest_;
  std::array<ConstPlane8, kMaxLevels> levels_;
  std::array<Buffer<u8>, kMaxLevels> pixels_;
};

/// The corners of a pyramid's image, in full-size pixels, at most one to a pixel of the coarsest
/// level in each grid cell.
class CornerDetection {
 public:
  /// The levels need not be filled yet.
  explicit CornerDetection(const Pyramid& pyramid)
      : level_(std::min(pyramid.Finest(), kDetectionLevel)),
        scale_(1 << (pyramid.Finest() - level_)),
        detection_(GridOf(pyramid, level_)) {}

  /// Whether the cells may be searched while the levels are being filled.
  bool ReadsFullSize() const { return scale_ == 1; }
  void DetectCell(int index) { detection_.DetectCell(index); }

  std::vector<FeaturePoint16> Corners() const {
    std::vector<FeaturePoint16> corners(kMaxGridCorners);
    u16 count = 0;
    detection_.Deliver(corners.data(), &count);
    corners.resize(count);
    for (FeaturePoint16& corner : corners) {
      corner = Point16(corner.x * scale_ + scale_ / 2, corner.y * scale_ + scale_ / 2);
    }
    return corners;
  }

 private:
  static GridDetection GridOf(const Pyramid& pyramid, int level) {
    const auto largerSide = [](ConstPlane8 image) { return std::max(image.width, image.height); };
    const ConstPlane8 image = pyramid[level];
    const int block = DivideRoundingUp(largerSide(image), std::max(largerSide(pyramid[0]), 1));
    const auto margin = static_cast<u16>(kMarginBlocks * block);
    return GridDetection(image.data, image.width, image.height, margin, margin, margin, margin,
                         block);
  }

  int level_;
  int scale_;
  GridDetection detection_;
};

/// Computes the levels of two pyramids of images of one size, and searches the cells of
/// `detection`. A level is made by one thread, the largest first. When the detection reads the
/// full-size image, its cells keep the other threads busy meanwhile, in the same loop.
void FillPyramidsAndDetect(Pyramid& first, Pyramid& second, CornerDetection& detection) {
  const int levels = first.Finest();
  const int levelItems = 2 * levels;
  const auto fill = [&](int item) {
    Pyramid& pyramid = item % 2 == 0 ? first : second;
    pyramid.Fill(levels - 1 - item / 2);
  };
  const auto detect = [&](int cell) { detection.DetectCell(cell); };
  if (detection.ReadsFullSize()) {
    ParallelFor(0, levelItems + GridDetection::kCells, [&](int item) {
      if (item < levelItems) {
        fill(item);
      } else {
        detect(item - levelItems);
      }
    });
    return;
  }
  ParallelFor(0, levelItems, fill);
  ParallelFor(0, GridDetection::kCells, detect);
}

/// `point` of the image `from` in the pixels of the image `to`, truncated toward zero.
FeaturePoint32 Rescaled(FeaturePoint16 point, ConstPlane8 from, ConstPlane8 to) {
  return {point.x * to.width / from.width, point.y * to.height / from.height};
}

/// A small window of an image that is black beyond its edges.
class Patch {
 public:
  Patch(ConstPlane8 image, int x, int y, int width, int height) {
    if (image.Contains(x, y) && image.Contains(x + width - 1, y + height - 1)) {
      view_ = image.Window(x, y, width, height);
    } else {
      CopyZeroExtended({copy_.data(), width, height}, image, x, y);
      view_ = {copy_.data(), width, height};
    }
  }
  Patch(const Patch&) = delete;
  Patch& operator=(const Patch&) = delete;

  const u8* data() const { return view_.data; }
  u16 Stride() const { return static_cast<u16>(view_.stride); }

 private:
  ConstPlane8 view_;
  std::array<u8, kMaxSearchSide * kMaxSearchSide> copy_;
};

/// The displacement of `keypoint` between the two images of a level, sought around `predicted`.
FeaturePoint16 Feat_MatchLevel(ConstPlane8 templateImage, ConstPlane8 searchImage,
                               FeaturePoint32 keypoint, FeaturePoint32 predicted,
                               const SearchRange& range) {
  const int left = keypoint.x - range.win / 2;
  const int top = keypoint.y - range.win / 2;
  const int width = range.xMinus + range.xPlus + range.win;
  const int height = range.yMinus + range.yPlus + range.win;
  const Patch patch(templateImage, left, top, range.win, range.win);
  const Patch area(searchImage, left + predicted.x - range.xMinus, top + predicted.y - range.yMinus,
                   width, height);
  FeaturePoint16 local;
  Feat_PatchSearch(area.data(), patch.data(), patch.Stride(), area.Stride(), range.win,
                   range.xMinus, range.xPlus, range.yMinus, range.yPlus, width, &local);
  return Point16(predicted.x + local.x, predicted.y + local.y);
}

/// Where a corner of the full-size template image lies in the search image.
FeaturePoint16 FollowCorner(FeaturePoint16 corner, const Pyramid& templates,
                            const Pyramid& searched, bool swapRanges) {
  const ConstPlane8 full = templates[templates.Finest()];
  FeaturePoint16 displacement;
  for (int i = 0; i <= templates.Finest(); ++i) {
    SearchRange range = kSearchTable[i];
    if (swapRanges) std::swap(range.xMinus, range.xPlus);
    const FeaturePoint32 keypoint = Rescaled(corner, full, templates[i]);
    const FeaturePoint32 predicted =
        i == 0 ? FeaturePoint32{} : Rescaled(displacement, templates[i - 1], templates[i]);
    displacement = Feat_MatchLevel(templates[i], searched[i], keypoint, predicted, range);
  }
  return Point16(corner.x + displacement.x, corner.y + displacement.y);
}

}  // namespace

void Feat_MatchPairs(const u8* searchImage, const u8* templateImage, u16 w, u16 h, i64* threshold,
                     u8 swapRanges, u16* count, FeaturePoint16* templatePoints,
                     FeaturePoint16* searchPoints, u16 boundWidth, u16 boundHeight) {
  Pyramid templates({templateImage, w, h});
  Pyramid searched({searchImage, w, h});
  CornerDetection detection(templates);
  FillPyramidsAndDetect(templates, searched, detection);
  const std::vector<FeaturePoint16> corners = detection.Corners();
  *threshold = FeatLastFastThreshold;
  *count = 0;
  if (corners.empty()) return;

  std::vector<FeaturePoint16> matches(corners.size());
  ParallelChunks(0, static_cast<int>(corners.size()), kCornersPerTask, [&](int first, int last) {
    for (int k = first; k < last; ++k) {
      matches[k] = FollowCorner(corners[k], templates, searched, swapRanges != 0);
    }
  });

  const ConstPlane8 bounds = {nullptr, boundWidth, boundHeight};
  for (size_t k = 0; k < corners.size(); ++k) {
    if (bounds.Contains(corners[k].x, corners[k].y) &&
        bounds.Contains(matches[k].x, matches[k].y)) {
      templatePoints[*count] = corners[k];
      searchPoints[(*count)++] = matches[k];
    }
  }
}

void CopyZeroExtended(Plane8 window, ConstPlane8 image, int x, int y) {
  const int first = std::max(x, 0);
  const int length = std::min(x + window.width, image.width) - first;
  for (int row = 0; row < window.height; ++row) {
    std::fill_n(window.Row(row), window.width, 0);
    if (length > 0 && image.Contains(first, y + row)) {
      std::copy_n(&image.At(first, y + row), length, &window.At(first - x, row));
    }
  }
}

}  // namespace rq
