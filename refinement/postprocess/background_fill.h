// Filling the pixels that the second camera cannot see. They belong to the background, so they take
// the smallest trusted disparity nearby.
#pragma once

#include <optional>
#include <vector>

#include "refinement/postprocess/donors.h"
#include "refinement/regions/region_sums.h"

namespace rq {

/// The lowest confidence at which a pixel may hide those on its left, or rank as matched.
inline constexpr u8 kConfidenceTrusted = 4;

/// Finds, for the pixels of one row from left to right, the next trusted pixel on their right.
class RightNeighbour {
 public:
  RightNeighbour(const DisparityMap16* values, const u8* confidence, int width)
      : values_(values), confidence_(confidence), width_(width) {}

  /// Whether pixel `x` has one.
  bool Exists(int x) { return Find(x) < width_; }

  /// Whether pixel `x` can have the disparity `candidate`: in the second image it must not pass
  /// that neighbour or, without one, the border.
  bool Allows(int x, DisparityMap16 candidate) {
    const int neighbour = Find(x);
    const int shift = neighbour < width_ ? values_[neighbour] >> kFractionBits : 0;
    return x + (candidate >> kFractionBits) <= neighbour + shift;
  }

 private:
  static constexpr int kFractionBits = 4;

  int Find(int x) {
    next_ = std::max(next_, x + 1);
    while (next_ < width_ &&
           (values_[next_] == kDispNone || confidence_[next_] < kConfidenceTrusted)) {
      ++next_;
    }
    return next_;
  }

  const DisparityMap16* values_;
  const u8* confidence_;
  int width_;
  int next_ = 0;
};

/// The columns of row `y` that are flagged in the workspace's `maskPlane0` or `maskPlane1`.
std::vector<int> FlaggedColumns(int y);

/// The square of `size` pixels that is centred on row `y` and starts `lead` columns left of `x`.
/// There is none near the border.
inline std::optional<PixelWindow> BackgroundWindow(int x, int y, int size, int lead) {
  const SmParams& params = *Sm_Params_Get();
  const PixelWindow window{x - lead, y - size / 2, x - lead + size, y - size / 2 + size};
  if (window.left < 0 || window.right >= params.width) return std::nullopt;
  if (window.top < 0 || y + size / 2 >= params.height) return std::nullopt;
  return window;
}

/// Offers what `KeepConfident` kept to pixels of nearly its colour in `SmWorkspace::leftImage`.
Donors BackgroundDonors(const DisparityMap16* confident);

/// Copies the values below `kDispNone` whose confidence reaches `SmParams::backgroundConfidenceMin`
/// to `out`, and makes holes of the rest.
void KeepConfident(DisparityMap16* out, const DisparityMap16* disp, const u8* confidence);

/// Copies `disp` to `out` and fills the flagged pixels. Each takes the smallest confident disparity
/// along its arms, else of its colour in a near window, else in a far one, if its `RightNeighbour`
/// allows that; or else, when its region is small, the smallest of a box. `regions` must have been
/// tallied. Overwrites the workspace's `mapScratch`.
void FillFromBackground(DisparityMap16* out, const DisparityMap16* disp, const u8* confidence,
                        const RegionTallies<PackedArms>& regions);

}  // namespace rq
