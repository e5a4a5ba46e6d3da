#include "refinement/postprocess/background_fill.h"

#include "matching/workspace.h"
#include "refinement/postprocess/donor_tiles.h"

namespace rq {
namespace {

/// The far window starts this fraction of its half-height to the left of its pixel.
constexpr int kFarLeadDivisor = 10;

/// In each lane, the smallest sample on the first `reach` neighbours of an arm and the pixel
/// itself. The samples are `step` apart, and `arms` are their lengths.
template <typename D, typename V>
HWY_INLINE V SmallestOnArm(D d, const u16* samples, ptrdiff_t step, int reach, V arms) {
  const hn::RebindToSigned<D> di;
  V smallest = hn::LoadU(d, samples);
  for (int i = 1; i <= reach; ++i) {
    const auto beyond = hn::VecFromMask(di, hn::Lt(hn::BitCast(di, arms), hn::Set(di, i + 1)));
    smallest = hn::Min(smallest, hn::Or(hn::LoadU(d, samples + i * step), hn::BitCast(d, beyond)));
  }
  return smallest;
}

void SmallestOnRightArms(u16* out, ConstPlane16 map, ConstPlane16 horizArms, int y) {
  const int reach = Sm_Params_Get()->backgroundNearWindow;
  ForEachVectorOverlapping<u16>(map.width, [&](auto d, int x) {
    const auto words = hn::LoadU(d, &horizArms.At(x, y));
    const auto left = hn::And(words, hn::Set(d, 0xFF));
    const auto right = hn::Sub(hn::Add(hn::ShiftRight<8>(words), hn::Set(d, 2)), left);
    hn::StoreU(SmallestOnArm(d, &map.At(x, y), 1, reach, right), d, out + x);
  });
}

void SmallestOnVerticalArms(u16* out, ConstPlane16 map, ConstPlane16 vertArms, int y) {
  const int reach = Sm_Params_Get()->backgroundNearWindow / 2;
  ForEachVectorOverlapping<u16>(map.width, [&](auto d, int x) {
    const auto words = hn::LoadU(d, &vertArms.At(x, y));
    const auto above = SmallestOnArm(d, &map.At(x, y), -map.stride, std::min(reach, y),
                                     hn::And(words, hn::Set(d, 0xFF)));
    const auto below = SmallestOnArm(d, &map.At(x, y), map.stride,
                                     std::min(reach, map.height - 1 - y), hn::ShiftRight<8>(words));
    hn::StoreU(hn::Min(above, below), d, out + x);
  });
}

/// What all rows fill from.
struct Background {
  ConstPlane16 disp;
  ConstPlane8 confidence;
  ConstPlane16 onRightArms;
  Donors donors;
  DonorTiles tiles;
  const RegionTallies<PackedArms>& regions;
};

/// Fills the flagged pixels of one row. Each step passes on those for which it has no candidate.
class RowFill {
 public:
  RowFill(const Background& background, u16* row, int y)
      : background_(background), row_(row), y_(y), columns_(FlaggedColumns(y)) {}

  void FromArms() {
    Buffer<u16> smallest(background_.disp.width);
    SmallestOnVerticalArms(smallest.data(), background_.onRightArms,
                           WorkingPlane(background_.regions.arms().vertical), y_);
    Offer([&](int x) { return smallest[x]; });
  }

  void FromWindow(int size, int lead) {
    const Donors& donors = background_.donors;
    Offer([&](int x) -> u16 {
      const std::optional window = BackgroundWindow(x, y_, size, lead);
      if (!window) return kDispNone;
      const Colour colour = ColourAt(donors.guide, x, y_);
      return SmallestDonor(donors, background_.tiles.Narrow(*window, colour), colour);
    });
  }

  /// Large regions are left to the vote.
  void FromBox() {
    std::erase_if(columns_, [&](int x) {
      return background_.regions.At(x, y_).area >= params_.backgroundAreaMax;
    });
    if (columns_.empty()) return;
    const std::vector<u16> inColumn = SmallestInBoxColumns();
    for (const int x : columns_) {
      const int last = std::min<int>(x + params_.backgroundBoxRight, inColumn.size());
      u16 smallest = kDispNone;
      for (int u = std::max(x - params_.backgroundBoxLeft, 0); u < last; ++u) {
        smallest = std::min(smallest, inColumn[u]);
      }
      row_[x] = smallest;
    }
  }

 private:
  /// A pixel with a candidate is done, even if its neighbour does not allow the value.
  template <typename CandidateOf>
  void Offer(const CandidateOf& candidateOf) {
    RightNeighbour neighbour(row_, background_.confidence.Row(y_), background_.disp.width);
    size_t remaining = 0;
    for (const int x : columns_) {
      const u16 candidate = candidateOf(x);
      if (candidate == kDispNone) {
        columns_[remaining++] = x;
      } else if (neighbour.Allows(x, candidate)) {
        row_[x] = candidate;
      }
    }
    columns_.resize(remaining);
  }

  std::vector<u16> SmallestInBoxColumns() const {
    const ConstPlane16 disp = background_.disp;
    const int last = std::min(y_ + params_.backgroundBoxDown, disp.height);
    std::vector<u16> smallest(disp.width, kDispNone);
    for (int y = std::max(y_ - params_.backgroundBoxUp, 0); y < last; ++y) {
      for (int x = 0; x < disp.width; ++x) smallest[x] = std::min(smallest[x], disp.At(x, y));
    }
    return smallest;
  }

  const SmParams& params_ = *Sm_Params_Get();
  const Background& background_;
  u16* row_;
  int y_;
  std::vector<int> columns_;
};

}  // namespace

std::vector<int> FlaggedColumns(int y) {
  const u8* shared = WorkingPlane(Sm_Workspace_Get()->maskPlane0).Row(y);
  const u8* inconsistent = WorkingPlane(Sm_Workspace_Get()->maskPlane1).Row(y);
  const int width = Sm_Params_Get()->width;
  std::vector<int> columns(width);
  size_t count = 0;
  for (int x = 0; x < width; ++x) {
    columns[count] = x;
    count += (shared[x] | inconsistent[x]) != 0;
  }
  columns.resize(count);
  return columns;
}

Donors BackgroundDonors(const DisparityMap16* confident) {
  const SmParams& params = *Sm_Params_Get();
  return {
      WorkingPlane(confident), WorkingPlane(Sm_Workspace_Get()->leftImage),
      ColourTolerance::Below(params.backgroundColourLimitY, params.backgroundColourLimitChroma)};
}

void KeepConfident(DisparityMap16* out, const DisparityMap16* disp, const u8* confidence) {
  const SmParams& params = *Sm_Params_Get();
  const auto keep = [enough = params.backgroundConfidenceMin](u16 value, u8 level) {
    return level >= enough ? std::min<u16>(value, kDispNone) : u16{kDispNone};
  };
  MapSamples(out, params.pixelCount, keep, disp, confidence);
}

void FillFromBackground(DisparityMap16* out, const DisparityMap16* disp, const u8* confidence,
                        const RegionTallies<PackedArms>& regions) {
  const SmParams& params = *Sm_Params_Get();
  const SmWorkspace& work = *Sm_Workspace_Get();

  // The search along the arms reads on past the end of a row, and ignores what it finds there.
  Buffer<u16> confident(params.pixelCount + params.backgroundNearWindow);
  std::fill(confident.begin() + params.pixelCount, confident.end(), kDispNone);
  KeepConfident(confident.data(), disp, confidence);
  const Donors donors = BackgroundDonors(confident.data());
  const Plane16 onRightArms = WorkingPlane(work.mapScratch);
  ForEachRow([&](int y) {
    SmallestOnRightArms(onRightArms.Row(y), donors.values, WorkingPlane(regions.arms().horizontal),
                        y);
  });

  const Background background{WorkingPlane(disp), WorkingPlane(confidence),
                              onRightArms,        donors,
                              DonorTiles(donors), regions};
  ForEachRow([&](int y) {
    u16* row = WorkingPlane(out).Row(y);
    std::copy_n(background.disp.Row(y), params.width, row);
    RowFill fill(background, row, y);
    fill.FromArms();
    fill.FromWindow(params.backgroundNearWindow, 0);
    fill.FromWindow(params.backgroundFarWindow, params.backgroundFarWindow / 2 / kFarLeadDivisor);
    fill.FromBox();
  });
}

}  // namespace rq
